#pragma once
// The recognizers' sort: a quicksort with a median of three and a stack of
// parts instead of recursion, and the comparisons they hand it.

// Compares two elements: negative when the first goes before the second.
// The comparisons below never answer 0: equal elements compare as greater.
using BarCompare = int (*)(const void* first, const void* second);

// Sorts count elements of size bytes at base in place, ascending by compare.
// Not stable. The larger part of each split waits on the stack while the
// smaller is sorted, so the 300-entry stack never fills.
void BarSort(void* base, int count, int size, BarCompare compare);

// Exchanges two elements of size bytes (any size).
void BarSwap(void* a, void* b, int size);

int BarCompareInt16(const void* first, const void* second);
int BarCompareUInt16(const void* first, const void* second);
int BarCompareInt32(const void* first, const void* second);
int BarCompareFloat(const void* first, const void* second);

// Elements that point at frames: a frame's box (left, top, right, bottom,
// signed 16-bit) follows its first 8 bytes.
inline constexpr int kBarFrameBoxOffset = 8;
int BarCompareFrameLeft(const void* first, const void* second);
int BarCompareFrameTop(const void* first, const void* second);
int BarCompareFrameLeftDescending(const void* first, const void* second);
int BarCompareFrameTopDescending(const void* first, const void* second);
