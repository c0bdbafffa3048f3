// Packed reductions by 2 x 2, 1 x 8 and 8 x 1 in SSE2: rounded averages
// (_mm_avg_epu8), minima and maxima of bytes a register at a time, and the
// exact sums of eight bytes by _mm_sad_epu8. Colour pixels are split into
// their channels where a cell spans several pixels. Each row is finished
// with the plain rules past its stretch.

#include "analysis/downscale_packed.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include "analysis/packed_channels.h"
#endif

bool PackedPairOf(int kx, int ky, PackedPair& pair)
{
    if (kx == 2 && ky == 2)
        pair = PackedPair::k2x2;
    else if (kx == 1 && ky == 8)
        pair = PackedPair::k1x8;
    else if (kx == 8 && ky == 1)
        pair = PackedPair::k8x1;
    else
        return false;
    return true;
}

#if !defined(__SSE2__)

bool PackedDownscaleBuilt()
{
    return false;
}

bool GreyDownscalePacked(const Bmp<unsigned char>&, const Bmp<unsigned char>&, PackedPair, int)
{
    return false;
}

bool RgbDownscalePacked(const Bmp<Rgb<unsigned char>>&, const Bmp<Rgb<unsigned char>>&, PackedPair, int)
{
    return false;
}

int BwRow2x2Packed(uint8_t*, const uint8_t*, const uint8_t*, int, int)
{
    return 0;
}

#else

namespace {

// ---- bytes ----------------------------------------------------------------------

// Mode 0 the rounded average, 1 the minimum, 2 the maximum of byte pairs.
template <int Mode>
__m128i Pair(__m128i a, __m128i b)
{
    if constexpr (Mode == 0)
        return _mm_avg_epu8(a, b);
    else if constexpr (Mode == 1)
        return _mm_min_epu8(a, b);
    else
        return _mm_max_epu8(a, b);
}

// Each even byte paired with the odd one after it, the results in the low
// half: 16 bytes -> 8.
template <int Mode>
__m128i Neighbours(__m128i v)
{
    const __m128i even = _mm_and_si128(v, _mm_set1_epi16(0xFF));
    const __m128i odd = _mm_srli_epi16(v, 8);
    __m128i r;
    if constexpr (Mode == 0)
        r = _mm_avg_epu16(even, odd);
    else if constexpr (Mode == 1)
        r = _mm_min_epi16(even, odd);
    else
        r = _mm_max_epi16(even, odd);
    return _mm_packus_epi16(r, r);
}

__m128i Load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
__m128i Load8(const uint8_t* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
void Store8(uint8_t* p, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}
void Store4(uint8_t* p, __m128i v)
{
    const int32_t low = _mm_cvtsi128_si32(v);
    std::memcpy(p, &low, 4);
}

// The plain rule over the n bytes `stride` apart from `first` in each row.
template <int Mode>
uint8_t Exact(const uint8_t* const* rows, int rowCount, size_t first, int perRow, int stride)
{
    unsigned sum = 0, lo = 255, hi = 0;
    for (int r = 0; r < rowCount; ++r)
        for (int k = 0; k < perRow; ++k) {
            const unsigned v = rows[r][first + static_cast<size_t>(k) * stride];
            sum += v;
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    const unsigned n = static_cast<unsigned>(rowCount * perRow);
    return static_cast<uint8_t>(Mode == 0 ? (sum + n / 2) / n : Mode == 1 ? lo : hi);
}

// ---- row forms: (output row, the band's source rows, zone width) -------------------

template <int Mode>
void Grey2x2(uint8_t* to, const uint8_t* const* rows, int width)
{
    const uint8_t* r0 = rows[0];
    const uint8_t* r1 = rows[1];
    const int count = width / 2, stretch = 4 * (width / 8);
    int x = 0;
    for (; x + 8 <= stretch; x += 8)
        Store8(to + x, Neighbours<Mode>(Pair<Mode>(Load16(r0 + 2 * x), Load16(r1 + 2 * x))));
    for (; x + 4 <= stretch; x += 4)
        Store4(to + x, Neighbours<Mode>(Pair<Mode>(Load8(r0 + 2 * x), Load8(r1 + 2 * x))));
    for (; x < count; ++x)
        to[x] = Exact<Mode>(rows, 2, 2 * static_cast<size_t>(x), 2, 1);
}

template <int Mode>
__m128i Tree8(const uint8_t* const* rows, int x, __m128i (*load)(const uint8_t*))
{
    const __m128i a = Pair<Mode>(load(rows[0] + x), load(rows[1] + x));
    const __m128i b = Pair<Mode>(load(rows[2] + x), load(rows[3] + x));
    const __m128i c = Pair<Mode>(load(rows[4] + x), load(rows[5] + x));
    const __m128i d = Pair<Mode>(load(rows[6] + x), load(rows[7] + x));
    return Pair<Mode>(Pair<Mode>(a, b), Pair<Mode>(c, d));
}

// Byte by byte over `bytes` bytes of eight rows.
template <int Mode>
void Bytes1x8(uint8_t* to, const uint8_t* const* rows, int bytes)
{
    const int stretch = 8 * (bytes / 8);
    int x = 0;
    for (; x + 16 <= stretch; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), Tree8<Mode>(rows, x, Load16));
    for (; x + 8 <= stretch; x += 8)
        Store8(to + x, Tree8<Mode>(rows, x, Load8));
    for (; x < bytes; ++x)
        to[x] = Exact<Mode>(rows, 8, static_cast<size_t>(x), 1, 1);
}

template <int Mode>
void Grey1x8(uint8_t* to, const uint8_t* const* rows, int width)
{
    Bytes1x8<Mode>(to, rows, width);
}

// Bytes 0 and 8 of the two lanes.
void StoreLaneBytes(uint8_t* to, __m128i v, int stride)
{
    to[0] = static_cast<uint8_t>(_mm_cvtsi128_si32(v));
    to[stride] = static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

// Byte 0 of each 8-byte lane becomes the lane's minimum or maximum.
template <int Mode>
__m128i FoldLanes(__m128i v)
{
    v = Pair<Mode>(v, _mm_srli_epi64(v, 8));
    v = Pair<Mode>(v, _mm_srli_epi64(v, 16));
    return Pair<Mode>(v, _mm_srli_epi64(v, 32));
}

template <int Mode>
void Grey8x1(uint8_t* to, const uint8_t* const* rows, int width)
{
    const uint8_t* r = rows[0];
    const int count = width / 8, stretch = 4 * (width / 32);
    const __m128i zero = _mm_setzero_si128(), four = _mm_set1_epi64x(4);
    int x = 0;
    for (; x + 4 <= stretch; x += 4)
        for (int half = 0; half < 2; ++half) {
            const __m128i v = Load16(r + 8 * x + 16 * half);
            if constexpr (Mode == 0)
                StoreLaneBytes(to + x + 2 * half, _mm_srli_epi64(_mm_add_epi64(_mm_sad_epu8(v, zero), four), 3), 1);
            else
                StoreLaneBytes(to + x + 2 * half, FoldLanes<Mode>(v), 1);
        }
    for (; x < count; ++x)
        to[x] = Exact<Mode>(rows, 1, 8 * static_cast<size_t>(x), 8, 1);
}

// 16 colour pixels of each of two rows (48 bytes) into 8 output pixels (24
// bytes): vertical pairs byte by byte, then neighbours channel by channel.
template <int Mode>
void Colour2x2Block(uint8_t* to, const uint8_t* r0, const uint8_t* r1)
{
    __m128i v0 = Pair<Mode>(Load16(r0), Load16(r1));
    __m128i v1 = Pair<Mode>(Load16(r0 + 16), Load16(r1 + 16));
    __m128i v2 = Pair<Mode>(Load16(r0 + 32), Load16(r1 + 32));
    SplitChannels(v0, v1, v2);
    alignas(16) uint8_t channel[3][16];
    _mm_store_si128(reinterpret_cast<__m128i*>(channel[0]), Neighbours<Mode>(v0));
    _mm_store_si128(reinterpret_cast<__m128i*>(channel[1]), Neighbours<Mode>(v1));
    _mm_store_si128(reinterpret_cast<__m128i*>(channel[2]), Neighbours<Mode>(v2));
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            to[3 * i + k] = channel[k][i];
}

template <int Mode>
void Colour2x2(uint8_t* to, const uint8_t* const* rows, int width)
{
    const int count = width / 2, stretch = 4 * (width / 8);
    int x = 0;
    for (; x + 8 <= stretch; x += 8)
        Colour2x2Block<Mode>(to + 3 * x, rows[0] + 6 * x, rows[1] + 6 * x);
    if (x + 4 <= stretch) {
        // A last group of 8 pixels, read through a copy: nothing past it is.
        uint8_t a[48] = {}, b[48] = {}, out[24];
        std::memcpy(a, rows[0] + 6 * x, 24);
        std::memcpy(b, rows[1] + 6 * x, 24);
        Colour2x2Block<Mode>(out, a, b);
        std::memcpy(to + 3 * x, out, 12);
        x += 4;
    }
    for (; x < count; ++x)
        for (int k = 0; k < 3; ++k)
            to[3 * x + k] = Exact<Mode>(rows, 2, 6 * static_cast<size_t>(x) + k, 2, 3);
}

template <int Mode>
void Colour1x8(uint8_t* to, const uint8_t* const* rows, int width)
{
    const int bytes = 3 * width, stretch = 8 * (bytes / 8);
    Bytes1x8<Mode>(to, rows, bytes);
    // The pixel that straddles the stretch's end, and any before it that
    // share its byte group, made again whole.
    for (int x = stretch / 3; x < width; ++x)
        for (int k = 0; k < 3; ++k)
            to[3 * x + k] = Exact<Mode>(rows, 8, 3 * static_cast<size_t>(x) + k, 1, 1);
}

template <int Mode>
void Colour8x1(uint8_t* to, const uint8_t* const* rows, int width)
{
    const uint8_t* r = rows[0];
    const int count = width / 8, stretch = 2 * (width / 16);
    int x = 0;
    for (; x + 2 <= stretch; x += 2) {
        __m128i c[3] = {Load16(r + 24 * x), Load16(r + 24 * x + 16), Load16(r + 24 * x + 32)};
        SplitChannels(c[0], c[1], c[2]);
        for (int k = 0; k < 3; ++k) {
            // Pixels p and p + 2, then p and p + 4 of those, then p and p + 1.
            const __m128i a = Pair<Mode>(c[k], _mm_srli_si128(c[k], 2));
            const __m128i b = Pair<Mode>(a, _mm_srli_si128(a, 4));
            StoreLaneBytes(to + 3 * x + k, Pair<Mode>(b, _mm_srli_si128(b, 1)), 3);
        }
    }
    for (; x < count; ++x)
        for (int k = 0; k < 3; ++k)
            to[3 * x + k] = Exact<Mode>(rows, 1, 24 * static_cast<size_t>(x) + k, 8, 3);
}


// ---- 1-bit 2 x 2 ----------------------------------------------------------------------

// Bit i of a byte (source byte i of a step) moved to the nibble that its
// cells take in the output: source byte 2k fills the high half of output
// byte k, source byte 2k + 1 its low half.
constexpr std::array<uint32_t, 256> kNibbleSpread = [] {
    std::array<uint32_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v)
        for (int i = 0; i < 8; ++i)
            if (v >> i & 1u)
                table[v] |= 1u << (8 * (i / 2) + (i % 2 == 0 ? 4 : 0));
    return table;
}();

uint64_t Spread(int mask)
{
    return kNibbleSpread[static_cast<unsigned>(mask) & 255u] | uint64_t{kNibbleSpread[static_cast<unsigned>(mask) >> 8]} << 32;
}

// Each pixel pair of the two rows as the odd bit (7, 5, 3, 1) of its byte:
// white by the mode's rule over the pair's four pixels.
__m128i PairCells(__m128i x, __m128i y, int mode)
{
    if (mode == 1) {
        const __m128i z = _mm_and_si128(x, y);
        return _mm_and_si128(z, _mm_slli_epi16(z, 1));
    }
    if (mode == 2) {
        const __m128i z = _mm_or_si128(x, y);
        return _mm_or_si128(z, _mm_slli_epi16(z, 1));
    }
    // At least two of four: both of one row, or one of each.
    const __m128i x1 = _mm_slli_epi16(x, 1), y1 = _mm_slli_epi16(y, 1);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(x, x1), _mm_and_si128(y, y1)),
                        _mm_and_si128(_mm_or_si128(x, x1), _mm_or_si128(y, y1)));
}

// ---- the reductions ------------------------------------------------------------------

using RowForm = void (*)(uint8_t* to, const uint8_t* const* rows, int width);

struct Forms {
    RowForm mode[3];
    int kx;
    int ky;
};

template <int C>
Forms FormsOf(PackedPair pair)
{
    if constexpr (C == 1) {
        switch (pair) {
        case PackedPair::k2x2:
            return {{Grey2x2<0>, Grey2x2<1>, Grey2x2<2>}, 2, 2};
        case PackedPair::k1x8:
            return {{Grey1x8<0>, Grey1x8<1>, Grey1x8<2>}, 1, 8};
        case PackedPair::k8x1:
            break;
        }
        return {{Grey8x1<0>, Grey8x1<1>, Grey8x1<2>}, 8, 1};
    } else {
        switch (pair) {
        case PackedPair::k2x2:
            return {{Colour2x2<0>, Colour2x2<1>, Colour2x2<2>}, 2, 2};
        case PackedPair::k1x8:
            return {{Colour1x8<0>, Colour1x8<1>, Colour1x8<2>}, 1, 8};
        case PackedPair::k8x1:
            break;
        }
        return {{Colour8x1<0>, Colour8x1<1>, Colour8x1<2>}, 8, 1};
    }
}

// Mode 3 from the packed mean, minimum and maximum; ties go to the minimum
// over the first outputs, as the packed selection of groups of 8 bytes
// always gave them.
void SelectExtremes(uint8_t* to, const uint8_t* mean, const uint8_t* lo, const uint8_t* hi, int count, int c)
{
    const int tiesLow = c == 1 ? 8 * (count / 8) : 8 * (count / 8) / 3;
    for (int x = 0; x < count; ++x)
        for (int k = 0; k < c; ++k) {
            const size_t i = static_cast<size_t>(x) * c + k;
            const int below = mean[i] - lo[i], above = hi[i] - mean[i];
            to[i] = (x < tiesLow ? below <= above : below < above) ? lo[i] : hi[i];
        }
}

template <typename T, int C>
bool Reduce(const Bmp<T>& out, const Bmp<T>& in, PackedPair pair, int mode)
{
    if (mode < 0 || mode > 3)
        return false;
    const Forms forms = FormsOf<C>(pair);
    const int width = in.Width(), count = width / forms.kx, rows = in.Height() / forms.ky;
    if (out.Width() < count || out.Height() < rows)
        return false;
    std::unique_ptr<uint8_t[]> block;
    const size_t line = static_cast<size_t>(count) * C;
    if (mode == 3) {
        block.reset(new (std::nothrow) uint8_t[3 * line + 1]);
        if (!block)
            return false;
    }
    const uint8_t* band[8];
    for (int j = 0; j < rows; ++j) {
        for (int r = 0; r < forms.ky; ++r)
            band[r] = reinterpret_cast<const uint8_t*>(in.ConstRow(j * forms.ky + r));
        uint8_t* to = reinterpret_cast<uint8_t*>(out.Row(j));
        if (mode < 3) {
            forms.mode[mode](to, band, width);
            continue;
        }
        uint8_t* mean = block.get();
        for (int m = 0; m < 3; ++m)
            forms.mode[m](mean + m * line, band, width);
        SelectExtremes(to, mean, mean + line, mean + 2 * line, count, C);
    }
    return true;
}

} // namespace

bool PackedDownscaleBuilt()
{
    return true;
}

bool GreyDownscalePacked(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, PackedPair pair, int mode)
{
    return Reduce<unsigned char, 1>(out, in, pair, mode);
}

bool RgbDownscalePacked(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, PackedPair pair,
                        int mode)
{
    return Reduce<Rgb<unsigned char>, 3>(out, in, pair, mode);
}

int BwRow2x2Packed(uint8_t* out, const uint8_t* r0, const uint8_t* r1, int count, int mode)
{
    const int steps = count / 64;
    for (int s = 0; s < steps; ++s) {
        const __m128i cells = PairCells(Load16(r0 + 16 * s), Load16(r1 + 16 * s), mode);
        // The top bit of each byte after shifts of 0, 2, 4, 6: its four cells
        // from the left.
        const uint64_t bits = Spread(_mm_movemask_epi8(cells)) << 3
                              | Spread(_mm_movemask_epi8(_mm_slli_epi16(cells, 2))) << 2
                              | Spread(_mm_movemask_epi8(_mm_slli_epi16(cells, 4))) << 1
                              | Spread(_mm_movemask_epi8(_mm_slli_epi16(cells, 6)));
        std::memcpy(out + 8 * s, &bits, 8);
    }
    return 64 * steps;
}

#endif
