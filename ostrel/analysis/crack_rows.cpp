// The doubled grid's row steps: the plain routines state each step cell by
// cell; the packed twins do the same 16 cells at a time. The running
// maximum along a row, the one step where each cell waits on the one
// before, is done in the packed rows as a scan in four doublings (cells 1,
// 2, 4 and 8 back) within the 16 cells, and the 16 then take the carry
// from the step before, so that only two instructions a step wait on it.
// Far from every boundary, 16 cells without a seed or a carry skip the scan.

#include "analysis/crack_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint8_t Less(int level, int steps) { return static_cast<uint8_t>(std::max(level - steps, 0)); }

// Black with the top bit clear, white with it set: a colour byte's top bit.
constexpr uint8_t kWhiteBit = 0x80;
constexpr uint8_t kLevelBits = 0x7F;

} // namespace

CrackRows CrackRowsOf(int width)
{
    CrackRows rows;
    rows.cells = 2 * static_cast<size_t>(width) + 1;
    rows.padded = 2 * ((static_cast<size_t>(width) + 1 + 15) / 16 * 16);
    return rows;
}

#if defined(__SSE2__)
namespace {

__m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
void Store(uint8_t* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }

// Cells e[x] and o[x] interleaved into 32 cells from colour[2 * x0].
void StoreInterleaved(uint8_t* colour, size_t x0, __m128i e, __m128i o)
{
    Store(colour + 2 * x0, _mm_unpacklo_epi8(e, o));
    Store(colour + 2 * x0 + 16, _mm_unpackhi_epi8(e, o));
}

bool AllZero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF; }

// Every lane set to lane 15, or to lane 0.
__m128i SpreadLast(__m128i v)
{
    const __m128i t = _mm_unpackhi_epi16(_mm_unpackhi_epi8(v, v), _mm_unpackhi_epi8(v, v));
    return _mm_shuffle_epi32(t, 0xFF);
}
__m128i SpreadFirst(__m128i v)
{
    const __m128i t = _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, v), _mm_unpacklo_epi8(v, v));
    return _mm_shuffle_epi32(t, 0x00);
}

// Lane i = max over j <= i of v[j] - (i - j), the lanes alone.
__m128i ScanForward(__m128i v)
{
    v = _mm_max_epu8(v, _mm_subs_epu8(_mm_slli_si128(v, 1), _mm_set1_epi8(1)));
    v = _mm_max_epu8(v, _mm_subs_epu8(_mm_slli_si128(v, 2), _mm_set1_epi8(2)));
    v = _mm_max_epu8(v, _mm_subs_epu8(_mm_slli_si128(v, 4), _mm_set1_epi8(4)));
    return _mm_max_epu8(v, _mm_subs_epu8(_mm_slli_si128(v, 8), _mm_set1_epi8(8)));
}
// Lane i = max over j >= i of v[j] - (j - i).
__m128i ScanBackward(__m128i v)
{
    v = _mm_max_epu8(v, _mm_subs_epu8(_mm_srli_si128(v, 1), _mm_set1_epi8(1)));
    v = _mm_max_epu8(v, _mm_subs_epu8(_mm_srli_si128(v, 2), _mm_set1_epi8(2)));
    v = _mm_max_epu8(v, _mm_subs_epu8(_mm_srli_si128(v, 4), _mm_set1_epi8(4)));
    return _mm_max_epu8(v, _mm_subs_epu8(_mm_srli_si128(v, 8), _mm_set1_epi8(8)));
}

// A carry is the level of the cell just before the 16 in scan order, in
// every lane; the 16 take it less their distance from that cell, and the
// next carry follows from the scanned 16 and this one without waiting on
// the first.
struct Carry {
    __m128i spread = _mm_setzero_si128();

    __m128i Forward(__m128i scanned)
    {
        const __m128i distance = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        const __m128i out = _mm_max_epu8(scanned, _mm_subs_epu8(spread, distance));
        spread = _mm_max_epu8(SpreadLast(scanned), _mm_subs_epu8(spread, _mm_set1_epi8(16)));
        return out;
    }
    __m128i Backward(__m128i scanned)
    {
        const __m128i distance = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
        const __m128i out = _mm_max_epu8(scanned, _mm_subs_epu8(spread, distance));
        spread = _mm_max_epu8(SpreadFirst(scanned), _mm_subs_epu8(spread, _mm_set1_epi8(16)));
        return out;
    }
};

void DrawPixelCellsPacked(const CrackRows& rows, const uint8_t* p, uint8_t* colour)
{
    for (size_t x = 0; 2 * x < rows.padded; x += 16) {
        const __m128i cur = Load(p + x), before = Load(p + x - 1);
        StoreInterleaved(colour, x, _mm_or_si128(before, cur), cur);
    }
}

void DrawCornerCellsPacked(const CrackRows& rows, const uint8_t* up, const uint8_t* low, uint8_t* colour)
{
    for (size_t x = 0; 2 * x < rows.padded; x += 16) {
        const __m128i a = Load(up + x - 1), b = Load(up + x), c = Load(low + x - 1), d = Load(low + x);
        const __m128i corner = _mm_and_si128(_mm_or_si128(a, d), _mm_or_si128(b, c));
        StoreInterleaved(colour, x, corner, _mm_or_si128(b, d));
    }
}

void SeedAndCarryForwardPacked(const CrackRows& rows, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                               uint8_t* level)
{
    Carry carry;
    for (size_t i = 0; i < rows.padded; i += 16) {
        const __m128i m = Load(mid + i);
        const __m128i across = _mm_or_si128(_mm_xor_si128(m, Load(mid + i - 1)), _mm_xor_si128(m, Load(mid + i + 1)));
        const __m128i along = _mm_or_si128(_mm_xor_si128(m, Load(up + i)), _mm_xor_si128(m, Load(down + i)));
        const __m128i seed = _mm_and_si128(_mm_or_si128(across, along), _mm_set1_epi8(kLevelBits));
        if (AllZero(_mm_or_si128(seed, carry.spread))) { // far from any boundary: levels 0, carry 0
            Store(level + i, seed);
            continue;
        }
        Store(level + i, carry.Forward(ScanForward(seed)));
    }
}

void CarryBackwardAndDownPacked(const CrackRows& rows, const uint8_t* level, const uint8_t* mid, uint8_t* downLevel,
                                uint8_t* gridRow)
{
    Carry carry;
    for (size_t i = rows.padded; i > 0;) {
        i -= 16;
        const __m128i here = Load(level + i);
        const __m128i across = AllZero(_mm_or_si128(here, carry.spread)) ? here : carry.Backward(ScanBackward(here));
        const __m128i v = _mm_max_epu8(across, _mm_subs_epu8(Load(downLevel + i), _mm_set1_epi8(1)));
        Store(downLevel + i, v);
        const __m128i coded = _mm_or_si128(v, _mm_and_si128(Load(mid + i), _mm_set1_epi8(char(kWhiteBit))));
        if (i + 16 <= rows.cells) {
            Store(gridRow + i, coded);
        } else if (i < rows.cells) {
            alignas(16) uint8_t tail[16];
            Store(tail, coded);
            std::memcpy(gridRow + i, tail, rows.cells - i);
        }
    }
}

void CarryUpAndCodePacked(const CrackRows& rows, uint8_t* gridRow, uint8_t* upLevel)
{
    for (size_t i = 0; i < rows.cells; i += 16) {
        const size_t n = std::min<size_t>(16, rows.cells - i);
        alignas(16) uint8_t tail[16] = {};
        uint8_t* at = gridRow + i;
        if (n < 16) { // the row's last cells, read and written without going past its end
            std::memcpy(tail, at, n);
            at = tail;
        }
        const __m128i stored = Load(at);
        const __m128i below = _mm_subs_epu8(Load(upLevel + i), _mm_set1_epi8(1));
        const __m128i v = _mm_max_epu8(_mm_and_si128(stored, _mm_set1_epi8(kLevelBits)), below);
        Store(upLevel + i, v);
        const __m128i white = _mm_cmplt_epi8(stored, _mm_setzero_si128()); // top bit set
        Store(at, _mm_xor_si128(v, white));
        if (n < 16)
            std::memcpy(gridRow + i, tail, n);
    }
}

// 16 at a time; the rest left to the plain loop. Returns how many were done.
size_t TakePixelCellsPacked(const uint8_t* gridRow, uint8_t* out, size_t width)
{
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i a = _mm_srli_epi16(Load(gridRow + 2 * x), 8), b = _mm_srli_epi16(Load(gridRow + 2 * x + 16), 8);
        Store(out + x, _mm_packus_epi16(a, b));
    }
    return x;
}

} // namespace
#endif

void DrawPixelCells(const CrackRows& rows, const uint8_t* p, uint8_t* colour, bool packed)
{
#if defined(__SSE2__)
    if (packed)
        return DrawPixelCellsPacked(rows, p, colour);
#endif
    (void)packed;
    for (size_t x = 0; 2 * x < rows.padded; ++x) {
        colour[2 * x] = (p + x)[-1] | p[x];
        colour[2 * x + 1] = p[x];
    }
}

void DrawCornerCells(const CrackRows& rows, const uint8_t* up, const uint8_t* low, uint8_t* colour, bool packed)
{
#if defined(__SSE2__)
    if (packed)
        return DrawCornerCellsPacked(rows, up, low, colour);
#endif
    (void)packed;
    for (size_t x = 0; 2 * x < rows.padded; ++x) {
        // White when two white pixels share a side: black joins at corners.
        colour[2 * x] = ((up + x)[-1] | low[x]) & (up[x] | (low + x)[-1]);
        colour[2 * x + 1] = up[x] | low[x];
    }
}

void SeedAndCarryForward(const CrackRows& rows, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                         uint8_t* level, bool packed)
{
#if defined(__SSE2__)
    if (packed)
        return SeedAndCarryForwardPacked(rows, up, mid, down, level);
#endif
    (void)packed;
    int carry = 0;
    for (size_t i = 0; i < rows.padded; ++i) {
        const uint8_t m = mid[i];
        const bool edge = m != (mid + i)[-1] || m != mid[i + 1] || m != up[i] || m != down[i];
        carry = std::max<int>(edge ? kLevelBits : 0, Less(carry, 1));
        level[i] = static_cast<uint8_t>(carry);
    }
}

void CarryBackwardAndDown(const CrackRows& rows, const uint8_t* level, const uint8_t* mid, uint8_t* downLevel,
                          uint8_t* gridRow, bool packed)
{
#if defined(__SSE2__)
    if (packed)
        return CarryBackwardAndDownPacked(rows, level, mid, downLevel, gridRow);
#endif
    (void)packed;
    int carry = 0;
    for (size_t i = rows.padded; i-- > 0;) {
        carry = std::max<int>(level[i], Less(carry, 1));
        downLevel[i] = std::max(static_cast<uint8_t>(carry), Less(downLevel[i], 1));
        if (i < rows.cells)
            gridRow[i] = static_cast<uint8_t>(downLevel[i] | (mid[i] & kWhiteBit));
    }
}

void CarryUpAndCode(const CrackRows& rows, uint8_t* gridRow, uint8_t* upLevel, bool packed)
{
#if defined(__SSE2__)
    if (packed)
        return CarryUpAndCodePacked(rows, gridRow, upLevel);
#endif
    (void)packed;
    for (size_t i = 0; i < rows.cells; ++i) {
        const uint8_t stored = gridRow[i];
        upLevel[i] = std::max(static_cast<uint8_t>(stored & kLevelBits), Less(upLevel[i], 1));
        gridRow[i] = stored & kWhiteBit ? static_cast<uint8_t>(255 - upLevel[i]) : upLevel[i];
    }
}

void TakePixelCells(const uint8_t* gridRow, uint8_t* out, int width, bool packed)
{
    size_t x = 0;
#if defined(__SSE2__)
    if (packed)
        x = TakePixelCellsPacked(gridRow, out, static_cast<size_t>(width));
#endif
    (void)packed;
    for (; x < static_cast<size_t>(width); ++x)
        out[x] = gridRow[2 * x + 1];
}
