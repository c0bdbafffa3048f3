// Shears, by a factor or by offsets given row by row or column by column.
// Every shear moves pixels along one axis only; the weights are integers in
// 1/256.

#include "analysis/shear.h"

#include "analysis/packed_paths.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Slides rows or columns of a bitmap by fractional offsets, blending the two neighbouring source
// pixels that each result falls between. An offset is first split into a whole pixel count and a
// weight in 1/256. Row shears then blend one line through ShearRow; column shears gather pieces of
// two source rows into line buffers and blend a destination row at a time. Both end in the same
// blend formula, plain or packed, and pixels without two source neighbours take the fill. Column
// passes depend on their row order when source and destination are the same view.
constexpr double kOffsetLimit = 4294967296.0; // far beyond any side: such a line is all fill

// Weight w of 0 to 256 goes to b and the rest to a; adding 128 rounds to nearest with halves up.
// For a = 10, b = 20, w = 64: (1920 + 1280 + 128) >> 8 = 13.
uint8_t Blend(int a, int b, int w)
{
    return static_cast<uint8_t>(((256 - w) * a + w * b + 128) >> 8);
}

template <typename T>
uint8_t* Bytes(T* p)
{
    return reinterpret_cast<uint8_t*>(p);
}

template <typename T>
const uint8_t* Bytes(const T* p)
{
    return reinterpret_cast<const uint8_t*>(p);
}

template <typename T>
void FillPixels(T* row, int64_t from, int64_t to, const T& fill)
{
    // Empty and crossed bounds write nothing, so callers pass computed limits without testing
    // them.
    if (from < to)
        std::fill(row + from, row + to, fill);
}

// A pixel run is blended as its bytes: a colour pixel's three bytes take the
// same weight.
template <typename T>
constexpr int kBytes = static_cast<int>(sizeof(T));

// The columns k (a contiguous range, since the offsets of a shear are
// monotonic in k) whose offset lies on one side of 0.
struct ColumnRange {
    int from = 0;
    int to = 0;
};

// Shears the columns in `range` only, leaving the others of d alone. In place, `downwards` must
// match the sign of the whole offsets in the range: true for 0 and above, false for below 0.
template <typename T>
void ShearColumnPass(const Bmp<T>& d, const Bmp<T>& s, const std::vector<ShearOffset>& offsets, ColumnRange range,
                     bool downwards, int left, const T& fill, T* a, T* b, uint16_t* weights, bool packed)
{
    const int count = range.to - range.from;
    if (count <= 0)
        return;
    // The weights do not change from row to row, so they are laid out once, repeated for each byte
    // of a pixel: with three-byte pixels the third column of the range fills entries 6, 7 and 8.
    for (int k = range.from; k < range.to; ++k)
        for (int c = 0; c < kBytes<T>; ++c)
            weights[(k - range.from) * kBytes<T> + c] = static_cast<uint16_t>(offsets[static_cast<size_t>(k)].weight);
    // Neighbouring columns mostly share their whole offset: each run of them
    // reads the same two source rows, copied as a piece.
    struct Run {
        int from, to;
        int64_t whole;
    };
    std::vector<Run> runs;
    // Whole offsets 3, 3, 2, 2, 2 from column 0 give the runs [0, 2) with 3 and [2, 5) with 2, so
    // ten pixel reads a row become four copies.
    for (int k = range.from; k < range.to; ++k) {
        const int64_t whole = offsets[static_cast<size_t>(k)].whole;
        if (runs.empty() || runs.back().whole != whole)
            runs.push_back({k, k + 1, whole});
        else
            runs.back().to = k + 1;
    }
    const int hd = d.Height(), hs = s.Height();
    for (int step = 0; step < hd; ++step) {
        // Row j reads rows j + whole and j + whole + 1. In place these must still hold source
        // pixels: whole = 0 needs j + 1 unwritten, so j rises; whole = -1 needs j - 1 unwritten,
        // so j falls.
        const int j = downwards ? step : hd - 1 - step;
        for (const Run& run : runs) {
            const int64_t i = j + run.whole;
            // The line buffers start at the first column of the range, not at column 0 of the
            // bitmap, and so line up with `weights`.
            T* toA = a + (run.from - range.from);
            T* toB = b + (run.from - range.from);
            const size_t n = static_cast<size_t>(run.to - run.from);
            if (i >= 0 && i + 1 < hs) {
                std::memcpy(static_cast<void*>(toA), s.ConstRow(static_cast<int>(i)) + run.from, n * sizeof(T));
                std::memcpy(static_cast<void*>(toB), s.ConstRow(static_cast<int>(i) + 1) + run.from, n * sizeof(T));
            } else {
                // Blending the fill with itself returns it exactly at any weight, as (256 f + 128)
                // >> 8 = f, so these columns need no separate path.
                std::fill_n(toA, n, fill);
                std::fill_n(toB, n, fill);
            }
        }
        // Row j of d is written only after both source rows have been copied out, which matters
        // when one of them is row j itself.
        uint8_t* to = Bytes(d.Row(j) + left + range.from);
        if (packed)
            BlendEachPacked(to, Bytes(a), Bytes(b), weights, count * kBytes<T>);
        else
            BlendEachPlain(to, Bytes(a), Bytes(b), weights, count * kBytes<T>);
    }
}

} // namespace

// The whole part is the floor, so the weight is never negative: -1.25 gives -2 and 192, that is a
// quarter of pixel -2 and three quarters of pixel -1.
ShearOffset SplitShearOffset(double x)
{
    // Written as a negated test so that NaN fails it too and takes the positive limit. The limit
    // keeps the conversion to int64_t and the later sums with coordinates far from overflow.
    if (!(x > -kOffsetLimit && x < kOffsetLimit))
        return {x < 0 ? -static_cast<int64_t>(kOffsetLimit) : static_cast<int64_t>(kOffsetLimit), 0};
    const double c = std::floor(x);
    // Rounding can reach 256: 2.999 gives whole 2 and weight 256, which is pixel 3 alone. The
    // weight therefore needs more than eight bits.
    return {static_cast<int64_t>(c), std::clamp(static_cast<int>((x - c) * 256 + 0.5), 0, 256)};
}

void BlendRunPlain(uint8_t* to, const uint8_t* a, const uint8_t* b, int weight, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = Blend(a[i], b[i], weight);
}

void BlendEachPlain(uint8_t* to, const uint8_t* a, const uint8_t* b, const uint16_t* weights, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = Blend(a[i], b[i], weights[i]);
}

#if defined(__SSE2__)
namespace {

// Eight blends in 16-bit lanes: (256 - w) a + w b + 128 stays below 65536.
__m128i Blend8(__m128i a, __m128i b, __m128i w)
{
    // The largest sum, 256 * 255 + 128 = 65408, fits only as unsigned, hence the logical shift;
    // after it the lanes are at most 255 and the saturating pack changes nothing.
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_unpacklo_epi8(a, zero), b16 = _mm_unpacklo_epi8(b, zero);
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), w);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a16, rest), _mm_mullo_epi16(b16, w)),
                                      _mm_set1_epi16(128));
    return _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero);
}

__m128i Load8(const uint8_t* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

} // namespace

void BlendRunPacked(uint8_t* to, const uint8_t* a, const uint8_t* b, int weight, int count)
{
    // The formula gives the same bytes at these two weights, so the copy is only a shortcut.
    if (weight == 0 || weight == 256) { // the blend is one of the pixels itself
        std::memmove(to, weight == 0 ? a : b, static_cast<size_t>(count));
        return;
    }
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
    int i = 0;
    for (; i + 8 <= count; i += 8)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), Blend8(Load8(a + i), Load8(b + i), w));
    // The tail goes through the plain loop, as an 8-byte load there would pass the end of the run:
    // of 19 bytes, 16 are packed and 3 plain.
    BlendRunPlain(to + i, a + i, b + i, weight, count - i);
}

void BlendEachPacked(uint8_t* to, const uint8_t* a, const uint8_t* b, const uint16_t* weights, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), Blend8(Load8(a + i), Load8(b + i), w));
    }
    BlendEachPlain(to + i, a + i, b + i, weights + i, count - i);
}
#else
// Without SSE2 the packed names forward to the plain loops, so callers may pass either setting of
// `packed` in any build.
void BlendRunPacked(uint8_t* to, const uint8_t* a, const uint8_t* b, int weight, int count)
{
    BlendRunPlain(to, a, b, weight, count);
}
void BlendEachPacked(uint8_t* to, const uint8_t* a, const uint8_t* b, const uint16_t* weights, int count)
{
    BlendEachPlain(to, a, b, weights, count);
}
#endif

// Pixel k of `to` blends from[k + whole] and from[k + whole + 1].
template <typename T>
void ShearRow(T* to, int wd, const T* from, int ws, ShearOffset x, const T& fill, bool packed)
{
    // [k0, k1) holds the k with both neighbours inside the source. With ws = 5, wd = 6 and whole =
    // 1 it is [0, 3), and pixels 3 to 5 take the fill. An offset at the limit clamps both ends to
    // the same side, leaving only fill.
    const int64_t k0 = std::clamp<int64_t>(-x.whole, 0, wd);
    const int64_t k1 = std::clamp<int64_t>(ws - x.whole - 1, 0, wd);
    FillPixels(to, 0, k0, fill);
    if (k1 > k0) {
        const uint8_t* a = Bytes(from + x.whole + k0);
        const int count = static_cast<int>(k1 - k0) * kBytes<T>;
        if (packed)
            BlendRunPacked(Bytes(to + k0), a, a + kBytes<T>, x.weight, count);
        else
            BlendRunPlain(Bytes(to + k0), a, a + kBytes<T>, x.weight, count);
    }
    FillPixels(to, std::max(k0, k1), wd, fill);
}

template <typename T>
bool ShearRows(const Bmp<T>& d, const Bmp<T>& s, double t, const T& fill)
{
    const int ws = s.Width(), hs = s.Height(), wd = d.Width(), hd = d.Height();
    if (wd < ws || hd < hs || ws < 1 || hs < 1 || !std::isfinite(t))
        return false;
    std::unique_ptr<T[]> scratch(new (std::nothrow) T[static_cast<size_t>(ws)]);
    if (!scratch)
        return false;
    const bool packed = PackedRowsNow();
    // An odd spare row goes above: hd = 7 and hs = 4 give top = 2, with one row left below.
    const int top = (hd - hs + 1) >> 1;
    for (int j = 0; j < hs; ++j) {
        // The row is copied aside because its destination may be the same memory, and the blend
        // reads pixels ahead of or behind the one it writes.
        std::memcpy(static_cast<void*>(scratch.get()), s.ConstRow(j), sizeof(T) * static_cast<size_t>(ws));
        const ShearOffset x = SplitShearOffset((hs * 0.5 - j) * t + (hs - hd) * 0.5);
        ShearRow(d.Row(top + j), wd, scratch.get(), ws, x, fill, packed);
    }
    for (int j = 0; j < hd; ++j)
        if (j < top || j >= top + hs)
            FillPixels(d.Row(j), 0, wd, fill);
    return true;
}

// Column k of s lands in column left + k of d, moved by offsets[k]. The offsets must be monotonic
// in k, since only then do those with whole >= 0 form one unbroken range.
template <typename T>
bool ShearColumnsBy(const Bmp<T>& d, const Bmp<T>& s, const std::vector<ShearOffset>& offsets, int left, const T& fill)
{
    const int ws = s.Width(), wd = d.Width();
    if (ws < 1 || s.Height() < 1 || left < 0 || left + ws > wd || offsets.size() != static_cast<size_t>(ws))
        return false;
    const size_t n = static_cast<size_t>(ws);
    // Storage is obtained before the first write, so these failures leave d as it was.
    std::unique_ptr<T[]> a(new (std::nothrow) T[n]), b(new (std::nothrow) T[n]);
    std::unique_ptr<uint16_t[]> weights(new (std::nothrow) uint16_t[n * kBytes<T>]);
    if (!a || !b || !weights)
        return false;
    // Offsets fall with k for t > 0 and rise for t < 0: the columns read from
    // below (offset >= 0) and from above form two ranges.
    const auto isBelow = [](const ShearOffset& o) { return o.whole >= 0; };
    const auto firstBelow = std::find_if(offsets.begin(), offsets.end(), isBelow);
    const auto lastBelow = std::find_if(offsets.rbegin(), offsets.rend(), isBelow);
    // Whole offsets 2, 1, 0, -1, -2 give below = [0, 3), leaving [0, 0), which the pass skips, and
    // [3, 5). With no offset at 0 or above, from is ws and to is 0, which selects the single
    // upward pass.
    ColumnRange below{static_cast<int>(firstBelow - offsets.begin()), ws - static_cast<int>(lastBelow - offsets.rbegin())};
    const bool packed = PackedRowsNow();
    if (below.from >= below.to) {
        ShearColumnPass(d, s, offsets, {0, ws}, false, left, fill, a.get(), b.get(), weights.get(), packed);
    } else {
        ShearColumnPass(d, s, offsets, below, true, left, fill, a.get(), b.get(), weights.get(), packed);
        ShearColumnPass(d, s, offsets, {0, below.from}, false, left, fill, a.get(), b.get(), weights.get(), packed);
        ShearColumnPass(d, s, offsets, {below.to, ws}, false, left, fill, a.get(), b.get(), weights.get(), packed);
    }
    // The passes write only columns left to left + ws - 1; the strips either side are filled here.
    for (int j = 0; j < d.Height(); ++j) {
        FillPixels(d.Row(j), 0, left, fill);
        FillPixels(d.Row(j), int64_t{ws} + left, wd, fill);
    }
    return true;
}

template <typename T>
bool ShearColumns(const Bmp<T>& d, const Bmp<T>& s, double t, const T& fill)
{
    const int ws = s.Width(), hs = s.Height(), wd = d.Width(), hd = d.Height();
    if (wd < ws || hd < hs || ws < 1 || hs < 1 || !std::isfinite(t))
        return false;
    std::vector<ShearOffset> offsets;
    offsets.reserve(static_cast<size_t>(ws));
    for (int k = 0; k < ws; ++k)
        offsets.push_back(SplitShearOffset((ws * 0.5 - k) * t + (ws - wd) * 0.5));
    return ShearColumnsBy(d, s, offsets, (wd - ws + 1) >> 1, fill);
}

// The templates are defined in this source file, so other sources can link only to the pixel types
// listed here. A further type must consist of plain byte channels, because pixels are blended as
// their bytes.
template void ShearRow(unsigned char*, int, const unsigned char*, int, ShearOffset, const unsigned char&, bool);
template void ShearRow(Rgb<unsigned char>*, int, const Rgb<unsigned char>*, int, ShearOffset, const Rgb<unsigned char>&,
                       bool);
template bool ShearColumnsBy(const Bmp<unsigned char>&, const Bmp<unsigned char>&, const std::vector<ShearOffset>&, int,
                             const unsigned char&);
template bool ShearColumnsBy(const Bmp<Rgb<unsigned char>>&, const Bmp<Rgb<unsigned char>>&,
                             const std::vector<ShearOffset>&, int, const Rgb<unsigned char>&);
template bool ShearRows(const Bmp<unsigned char>&, const Bmp<unsigned char>&, double, const unsigned char&);
template bool ShearRows(const Bmp<Rgb<unsigned char>>&, const Bmp<Rgb<unsigned char>>&, double,
                        const Rgb<unsigned char>&);
template bool ShearColumns(const Bmp<unsigned char>&, const Bmp<unsigned char>&, double, const unsigned char&);
template bool ShearColumns(const Bmp<Rgb<unsigned char>>&, const Bmp<Rgb<unsigned char>>&, double,
                           const Rgb<unsigned char>&);
