/*
 * Supplies the pattern tables that the readers match measured element widths against, and converts
 * Code 128 patterns to values and back. The other symbologies are plain data, searched by their
 * readers. Code 128 is derived instead: each row of widths is packed into a base-4 number, and
 * those numbers fill an inverse table. Both tables are finished at compile time, so the two
 * directions come from one list and no start-up order matters.
 */
#include "linear/linear_tables.h"

#include <array>
#include <cstddef>

const LinearSymbol kCodabarTable[kCodabarSymbols] = {
    {0x03, '0'}, {0x06, '1'}, {0x09, '2'}, {0x60, '3'}, {0x12, '4'}, {0x42, '5'}, {0x21, '6'},
    {0x24, '7'}, {0x30, '8'}, {0x48, '9'}, {0x0c, '-'}, {0x18, '$'}, {0x45, ':'}, {0x51, '/'},
    {0x54, '.'}, {0x15, '+'}, {0x1a, 'A'}, {0x29, 'B'}, {0x0b, 'C'}, {0x0e, 'D'},
};

// The order matters to the check sum in read_code39.cpp: a character's value is its place here
// with "*" skipped, so "$" counts 39 and "%" 42.
const LinearSymbol kCode39Table[kCode39Symbols] = {
    {0x034, '0'}, {0x121, '1'}, {0x061, '2'}, {0x160, '3'}, {0x031, '4'}, {0x130, '5'}, {0x070, '6'},
    {0x025, '7'}, {0x124, '8'}, {0x064, '9'}, {0x109, 'A'}, {0x049, 'B'}, {0x148, 'C'}, {0x019, 'D'},
    {0x118, 'E'}, {0x058, 'F'}, {0x00d, 'G'}, {0x10c, 'H'}, {0x04c, 'I'}, {0x01c, 'J'}, {0x103, 'K'},
    {0x043, 'L'}, {0x142, 'M'}, {0x013, 'N'}, {0x112, 'O'}, {0x052, 'P'}, {0x007, 'Q'}, {0x106, 'R'},
    {0x046, 'S'}, {0x016, 'T'}, {0x181, 'U'}, {0x0c1, 'V'}, {0x1c0, 'W'}, {0x091, 'X'}, {0x190, 'Y'},
    {0x0d0, 'Z'}, {0x085, '-'}, {0x184, '.'}, {0x0c4, ' '}, {0x094, '*'}, {0x0a8, '$'}, {0x0a2, '/'},
    {0x08a, '+'}, {0x02a, '%'},
};

// Each entry has exactly two wide elements, and the ten entries use up the ten possible pairs:
// 0x06 is 00110, the third and fourth wide.
const int32_t kTwoOf5Digits[10] = {0x06, 0x11, 0x09, 0x18, 0x05, 0x14, 0x0c, 0x03, 0x12, 0x0a};

// Set C is the 7-bit complement of set A, and set B is set C read backwards: digit 0 is 0001101,
// 0100111 and 1110010 in sets A, B and C.
const int32_t kEanSets[3][10] = {
    {0x0d, 0x19, 0x13, 0x3d, 0x23, 0x31, 0x2f, 0x3b, 0x37, 0x0b},
    {0x27, 0x33, 0x1b, 0x21, 0x1d, 0x39, 0x05, 0x11, 0x09, 0x17},
    {0x72, 0x66, 0x6c, 0x42, 0x5c, 0x4e, 0x50, 0x44, 0x48, 0x74},
};

const char* const kEanParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

using std::size_t;

namespace {

// The element widths in modules of values 0 to 102, as six digits.
constexpr int32_t kCode128Widths[kCode128Values] = {
    212222, 222122, 222221, 121223, 121322, 131222, 122213, 122312, 132212, 221213, 221312, 231212, 112232,
    122132, 122231, 113222, 123122, 123221, 223211, 221132, 221231, 213212, 223112, 312131, 311222, 321122,
    321221, 312212, 322112, 322211, 212123, 212321, 232121, 111323, 131123, 131321, 112313, 132113, 132311,
    211313, 231113, 231311, 112133, 112331, 132131, 113123, 113321, 133121, 313121, 211331, 231131, 213113,
    213311, 213131, 311123, 311321, 331121, 312113, 312311, 332111, 314111, 221411, 431111, 111224, 111422,
    121124, 121421, 141122, 141221, 112214, 112412, 122114, 122411, 142112, 142211, 241211, 221114, 413111,
    241112, 134111, 111242, 121142, 121241, 114212, 124112, 124211, 411212, 421112, 421211, 212141, 214121,
    412121, 111143, 111341, 131141, 114113, 114311, 411113, 411311, 113141, 114131, 311141, 411131,
};

// Widths run from 1 to 4, so each less 1 is one base-4 digit: 211412 gives 1, 0, 0, 3, 0, 1, that
// is 1024 + 48 + 1 = 1073.
constexpr int32_t Base4(int32_t widths)
{
    int32_t number = 0;
    for (int32_t scale = 100000; scale > 0; scale /= 10)
        number = number * 4 + (widths / scale % 10 - 1);
    return number;
}

constexpr std::array<int32_t, kCode128Values> Patterns()
{
    std::array<int32_t, kCode128Values> patterns{};
    for (int v = 0; v < kCode128Values; ++v)
        patterns[size_t(v)] = Base4(kCode128Widths[v]);
    return patterns;
}

constexpr std::array<int32_t, kCode128Values> kPatterns = Patterns();
// Ties the header's constants to this packing; a change to either alone stops the build.
static_assert(Base4(211412) == kCode128StartA && Base4(211214) == kCode128StartB && Base4(211232) == kCode128StartC);
static_assert(Base4(233111) == kCode128Stop);

// Every base-4 number of six elements maps to its value, built once.
constexpr std::array<int16_t, 4096> Lookup()
{
    std::array<int16_t, 4096> lookup{};
    // 0 is a real value, so an empty entry has to be -1.
    for (auto& entry : lookup)
        entry = -1;
    for (int v = 0; v < kCode128Values; ++v)
        lookup[size_t(kPatterns[size_t(v)])] = int16_t(v);
    return lookup;
}

constexpr std::array<int16_t, 4096> kLookup = Lookup();

} // namespace

// The value indexes the table directly: the caller keeps it within 0 to 102.
int32_t Code128Pattern(int32_t value) { return kPatterns[size_t(value)]; }

// Start and stop patterns are not among the 103 values, so they give kCode128Unknown too.
int32_t Code128Value(int32_t pattern)
{
    if (pattern < 0 || pattern >= int32_t(kLookup.size()) || kLookup[size_t(pattern)] < 0)
        return kCode128Unknown;
    return kLookup[size_t(pattern)];
}
