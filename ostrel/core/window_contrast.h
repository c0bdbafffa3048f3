#pragma once
// The running-window contrast map: each pixel against the mean and the
// deviation of the window around it, with mirrored borders.

#include <cstdint>

#include "core/bmp.h"

// i reflected into 0..n - 1 about the edges, the edge pixel repeated:
// -1 -> 0, -2 -> 1, n -> n - 1, n + 1 -> n - 2; periodic with 2n. n >= 1.
int MirrorIndex(int64_t i, int n);

// Writes target pixel (x, y) 0 when the source pixel is dark against its
// window, else 255. The window is a columns by b rows: rows y - b/2 ..
// y - b/2 + b - 1 and columns x - a/2 + 1 .. x - a/2 + a (for odd a one
// column right of centre), both mirrored at the edges, N = a * b pixels of
// sum s and sum of squares q. With d = max(0, s - N v), var = max(N q - s^2,
// F), F = g1^2 N^2 + 0.5 and t = 256 g2 + 0.5 (both truncated, g1 and g2
// taken in single precision), the pixel is 255 exactly when d^2 t < 256 var.
// Every sum and product is exact for any window the call accepts. False,
// target untouched, when a or b is below 1, when a * b reaches 2^40 pixels,
// when the target is narrower or lower than the source, or when the row
// buffers cannot be had.
bool GreyWindowContrast(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, int a, int b, double g1,
                        double g2);
