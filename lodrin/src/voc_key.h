#pragma once
// The order of a word list. A word may hold a key, "##" and a display text;
// lists are sorted and searched by the key alone: the word up to its first
// "##", or the whole word when it has none. Keys compare as unsigned byte
// strings, so "abc" and "abc##x" are equal and "abcd" follows "abc##x".

// Below 0, 0 or above 0 as the key of `a` sorts before, with or after the
// key of `b`.
int VocKeyCompare(const char* a, const char* b);
