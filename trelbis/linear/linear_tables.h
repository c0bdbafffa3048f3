#pragma once
// The symbol tables of the linear symbologies: each character's pattern as
// a number, built from the element widths the way the readers measure them.

#include <cstdint>

// A pattern and its character.
struct LinearSymbol {
    int32_t pattern;
    char character;
};

// Codabar: 7 elements, wide = 1, first element most significant.
inline constexpr int kCodabarSymbols = 20;
extern const LinearSymbol kCodabarTable[kCodabarSymbols];

// Code 39: 9 elements, wide = 1. "0" to "9", "A" to "Z", "-", ".", blank,
// "*", "$", "/", "+", "%", in this order.
inline constexpr int kCode39Symbols = 44;
extern const LinearSymbol kCode39Table[kCode39Symbols];

// The 2 of 5 digits: 5 elements, wide = 1; digit d is kTwoOf5Digits[d].
extern const int32_t kTwoOf5Digits[10];

// EAN: 7 modules, dark = 1. Set A (left odd), set B (left even), set C
// (right); digit d of set s is kEanSets[s][d].
extern const int32_t kEanSets[3][10];
// The six set letters of the left half of EAN-13; the index is the leading
// digit.
extern const char* const kEanParity[10];

// Code 128: the six element widths in modules minus 1 as a base-4 number,
// first element most significant, for values 0 to 102.
inline constexpr int kCode128Values = 103;
int32_t Code128Pattern(int32_t value);
inline constexpr int32_t kCode128StartA = 1073;
inline constexpr int32_t kCode128StartB = 1043;
inline constexpr int32_t kCode128StartC = 1049;
inline constexpr int32_t kCode128Stop = 1664; // the first six elements of the stop
inline constexpr int32_t kCode128Unknown = -1000;

// The value of a Code 128 pattern number, kCode128Unknown for none.
int32_t Code128Value(int32_t pattern);

// Code 128 function values.
inline constexpr int32_t kCode128Fnc3 = 96;      // sets A and B
inline constexpr int32_t kCode128Fnc2 = 97;      // sets A and B
inline constexpr int32_t kCode128Shift = 98;     // sets A and B
inline constexpr int32_t kCode128CodeC = 99;     // sets A and B
inline constexpr int32_t kCode128CodeB = 100;    // sets A and C; in B it is FNC 4
inline constexpr int32_t kCode128CodeA = 101;    // sets B and C; in A it is FNC 4
inline constexpr int32_t kCode128Fnc1 = 102;

// The character (ISO 8859-1, Code 128's own) of a value below 96 in set A
// (0) or B (1): set A holds " " to "_" and then the controls NUL to US, set
// B " " to DEL.
constexpr int Code128Character(int set, int32_t value)
{
    return set == 0 && value >= 64 ? int(value - 64) : int(value + ' ');
}
