#pragma once
// The check words of an Aztec symbol: the words read, highest power first,
// must form a Reed-Solomon code word over GF(2^bits) whose generator has the
// roots alpha^1 .. alpha^checkCount. Nothing is corrected; a word that does
// not check means the symbol was misread.

#include <cstdint>

// The field polynomials of the standard by word size: 4 (mode message), 6,
// 8, 10 and 12 bits; 0 for any other size.
int AztecFieldPolynomial(int bits);

// True when all checkCount syndromes of words[0 .. count - 1] are zero.
// False for a word size without a field, a check count outside 1 .. count
// - 1, or a word that does not fit the size.
bool AztecWordsCheck(const uint16_t* words, int count, int checkCount, int bits);
