// The Hough transform image: resampled load, dyadic merges, bit-reversal
// permutation; and the row measures that pick its best slope.

#include "analysis/hough_transform.h"

#include "analysis/packed_paths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// ---- tables ---------------------------------------------------------------------

constexpr double ConstSqrt(double x)
{
    // Returned directly, since the iteration below would only halve its way towards 0.
    if (x <= 0)
        return 0;
    // Newton's iteration from a start at or above the root, which then descends to it; 64 rounds
    // are ample for 0..255.
    double r = x > 1 ? x : 1;
    for (int i = 0; i < 64; ++i)
        r = 0.5 * (r + x / r);
    return r;
}

constexpr auto kRoots = [] {
    std::array<double, 256> roots{};
    for (int v = 0; v < 256; ++v)
        roots[static_cast<size_t>(v)] = ConstSqrt(v);
    return roots;
}();

// Checks at compile time that perfect squares come out exact.
static_assert(kRoots[4] == 2.0 && kRoots[225] == 15.0);

// Also indexed by the absolute difference of two grey values, which stays within 0..255.
constexpr auto kSquares = [] {
    std::array<int32_t, 256> squares{};
    for (int v = 0; v < 256; ++v)
        squares[static_cast<size_t>(v)] = v * v;
    return squares;
}();

// ---- load -----------------------------------------------------------------------

template <typename TOut, typename TIn>
TOut LoadPixel(const typename Bmp<TIn>::Pixel* row, int bitOffset, int x)
{
    if constexpr (std::is_same_v<TIn, BitPixel>) {
        // Averaging needs the full grey range, while 32-bit sums then simply count set pixels.
        constexpr TOut kSet = std::is_same_v<TOut, unsigned char> ? 255 : 1;
        return BitTest(row, bitOffset + x) ? kSet : 0;
    } else {
        return static_cast<TOut>(row[x]);
    }
}

template <typename TIn>
int BitOffsetOf(const Bmp<TIn>& in)
{
    if constexpr (std::is_same_v<TIn, BitPixel>)
        return in.BitOffset();
    else
        return 0;
}

// Output row j takes the input line s(j) = min(j n / L, n - 1) of the n lines
// that the transform resamples to L.
int Resampled(int64_t j, int64_t n, int64_t length)
{
    return static_cast<int>(std::min(j * n / length, n - 1));
}

template <typename TOut, typename TIn>
void LoadResampled(const Bmp<TOut>& out, const Bmp<TIn>& in, bool transpose, int64_t length)
{
    // Clears the whole view, including columns beyond the input and rows beyond L, because
    // wrapping lines run through those columns and the merges add whatever they hold. The input
    // must therefore not share pixels with the output.
    for (int j = 0; j < out.Height(); ++j)
        std::memset(out.Row(j), 0, sizeof(TOut) * static_cast<size_t>(out.Width()));
    const int w = in.Width(), h = in.Height(), offset = BitOffsetOf(in);
    for (int j = 0; j < length; ++j) {
        TOut* to = out.Row(j);
        // Transposed, output row j holds an input column and its positions run over the input
        // rows, so L spans the input's width.
        if (transpose) {
            const int s = Resampled(j, w, length);
            for (int i = 0; i < h; ++i)
                to[i] = LoadPixel<TOut, TIn>(in.ConstRow(i), offset, s);
        } else {
            const auto* from = in.ConstRow(Resampled(j, h, length));
            for (int i = 0; i < w; ++i)
                to[i] = LoadPixel<TOut, TIn>(from, offset, i);
        }
    }
}

// ---- merges ---------------------------------------------------------------------

uint8_t Merge(uint8_t a, uint8_t b)
{
    // The operands are promoted to int, so the sum cannot overflow; 10 and 11 give 11.
    return static_cast<uint8_t>((a + b + 1) >> 1);
}
uint32_t Merge(uint32_t a, uint32_t b)
{
    // Overflow wraps modulo 2^32, just as the packed addition does.
    return a + b;
}

// scratch[k] = w[(start + k) mod width] for k = 0 .. width.
template <typename T>
void RotateInto(T* scratch, const T* w, int width, int start)
{
    // Needs 0 <= start < width. With width 5 and start 2, a b c d e becomes c d e a b c.
    const size_t head = static_cast<size_t>(width - start);
    std::memcpy(scratch, w + start, sizeof(T) * head);
    std::memcpy(scratch + head, w, sizeof(T) * static_cast<size_t>(start));
    // The extra value lets a pointer to scratch + 1 be read for a full width without a wrap test.
    scratch[width] = scratch[0];
}

template <typename T>
void MergeTail(T* u, T* w, const T* toW, const T* toU, int from, int width)
{
    // w comes first because it needs the old u; the other order would feed it merged values. The
    // old w survives in the scratch, so overwriting it here does no harm.
    for (int k = from; k < width; ++k)
        w[k] = Merge(u[k], toW[k]);
    for (int k = from; k < width; ++k)
        u[k] = Merge(u[k], toU[k]);
}

// The partner rows of u and w inside the rotated scratch.
template <typename T>
std::pair<const T*, const T*> Partners(T* scratch, const T* w, int width, int shift, bool mirrored)
{
    // With width 8 and shift 3, the plain case pairs u[k] with w[k + 3] for the even slope and w[k
    // + 4] for the odd one. Mirrored, the copy starts at 4 and the pairs are w[k - 3] and w[k -
    // 4], all modulo 8.
    RotateInto(scratch, w, width, mirrored ? width - shift - 1 : shift);
    return mirrored ? std::pair<const T*, const T*>{scratch, scratch + 1}
                    : std::pair<const T*, const T*>{scratch + 1, scratch};
}

template <typename T>
void MergePlain(T* u, T* w, T* scratch, int width, int shift, bool mirrored)
{
    const auto [toW, toU] = Partners(scratch, w, width, shift, mirrored);
    MergeTail(u, w, toW, toU, 0, width);
}

// ---- levels ---------------------------------------------------------------------

template <typename T>
void MergeRows(T* u, T* w, T* scratch, int width, int shift, bool mirrored, bool packed)
{
    if (packed)
        HoughMergeRowsPacked(u, w, scratch, width, shift, mirrored);
    else
        HoughMergeRowsPlain(u, w, scratch, width, shift, mirrored);
}

// Merges the blocks of 2e rows of one level, each block's second half moved
// by the centring offset d (0 without kHoughCentred).
template <typename T>
bool HoughLevel(const Bmp<T>& out, int64_t length, int level, bool mirrored, double x)
{
    const int width = out.Width();
    const int e = 1 << level;
    // The merges use width + 1 values of this.
    std::unique_ptr<T[]> scratch(new (std::nothrow) T[static_cast<size_t>(width) + 8]);
    if (!scratch)
        return false;
    // Asked once per level, so all rows of a level go through the same merge.
    const bool packed = PackedRowsNow();
    for (int64_t c = 0; c + 2 * e <= length; c += 2 * e) {
        // With x = 0.5 the second half moves back by about e / 2: for c = 0, d is 0, -1 and -2 at
        // e = 1, 2 and 4. This centres the slopes on 0.
        const int64_t d = static_cast<int64_t>(x * static_cast<double>(c)) -
                          static_cast<int64_t>(x * static_cast<double>(c + e));
        // The remainder of a negative d is negative in C++, so the width is added: -1 with width
        // 10 becomes 9.
        const int64_t base = ((d % width) + width) % width;
        for (int i = 0; i < e; ++i) {
            // Slope i of each half lies in row f, the reversal of i in `level` bits. The merge
            // leaves slope 2i in row f and 2i + 1 in row e + f, which are their reversals in level
            // + 1 bits, so the next level finds its rows in the same way.
            const int f = static_cast<int>(BitReverse(static_cast<uint32_t>(i), level));
            const int shift = static_cast<int>((base + i) % width);
            MergeRows(out.Row(static_cast<int>(c) + f), out.Row(static_cast<int>(c) + e + f), scratch.get(), width,
                      shift, mirrored, packed);
        }
    }
    return true;
}

// Row r then holds slope r. Rows at and beyond L reverse below L, so no
// pair reaches past the view.
template <typename T>
void BitReverseRows(const Bmp<T>& out, int n)
{
    if (n == 0)
        return;
    for (int i = 0; i < out.Height(); ++i) {
        const int r = static_cast<int>(BitReverse(static_cast<uint32_t>(i), n));
        // Swaps each pair once; a second swap from the other side would undo it. For n = 3 rows 1
        // and 4 and rows 3 and 6 change places.
        if (i < r)
            std::swap_ranges(out.Row(i), out.Row(i) + out.Width(), out.Row(r));
    }
}

} // namespace

int CeilLog2(int64_t length)
{
    int i = 0;
    // The limit of 62 keeps the shift within a signed 64-bit value.
    while (i < 62 && (int64_t{1} << i) < length)
        ++i;
    return i;
}

uint32_t BitReverse(uint32_t i, int n)
{
    // Handled apart because the final shift would be by 32, which is undefined for a 32-bit value.
    if (n <= 0)
        return 0;
    uint32_t r = 0;
    for (int b = 0; b < 32; ++b)
        r |= ((i >> b) & 1u) << (31 - b);
    // Bits of i at or above n end up below bit 32 - n and drop out here. For i = 1 and n = 3, bit
    // 0 moves to bit 31 and then to bit 2, giving 4.
    return r >> (32 - n);
}

HoughSize HoughOutputSize(int w, int h, int flags)
{
    // A zone 100 wide and 60 high gives 100 x 64 with kHoughDown and 60 x 128 across.
    if (flags & kHoughDown)
        return {w, int64_t{1} << CeilLog2(h)};
    return {h, int64_t{1} << CeilLog2(w)};
}

void HoughMergeRowsPlain(uint8_t* u, uint8_t* w, uint8_t* scratch, int width, int shift, bool mirrored)
{
    MergePlain(u, w, scratch, width, shift, mirrored);
}

void HoughMergeRowsPlain(uint32_t* u, uint32_t* w, uint32_t* scratch, int width, int shift, bool mirrored)
{
    MergePlain(u, w, scratch, width, shift, mirrored);
}

#if defined(__SSE2__)
// _mm_avg_epu8 rounds up, (a + b + 1) >> 1, as the plain merge does.
void HoughMergeRowsPacked(uint8_t* u, uint8_t* w, uint8_t* scratch, int width, int shift, bool mirrored)
{
    // The old w is now in the scratch, so both rows can be overwritten block by block.
    const auto [toW, toU] = Partners(scratch, w, width, shift, mirrored);
    int k = 0;
    // At width 40 this handles 0..31 and MergeTail the last 8. The loads are unaligned because toW
    // and toU lie one element apart.
    for (; k + 16 <= width; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k));
        const __m128i bw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(toW + k));
        const __m128i bu = _mm_loadu_si128(reinterpret_cast<const __m128i*>(toU + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + k), _mm_avg_epu8(a, bw));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(u + k), _mm_avg_epu8(a, bu));
    }
    MergeTail(u, w, toW, toU, k, width);
}

void HoughMergeRowsPacked(uint32_t* u, uint32_t* w, uint32_t* scratch, int width, int shift, bool mirrored)
{
    const auto [toW, toU] = Partners(scratch, w, width, shift, mirrored);
    int k = 0;
    for (; k + 4 <= width; k += 4) {
        // Read before the stores, since both results need the old u.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k));
        const __m128i bw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(toW + k));
        const __m128i bu = _mm_loadu_si128(reinterpret_cast<const __m128i*>(toU + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + k), _mm_add_epi32(a, bw));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(u + k), _mm_add_epi32(a, bu));
    }
    MergeTail(u, w, toW, toU, k, width);
}
#else
// Without SSE2 the packed names run the plain merge, so callers need no switch of their own.
void HoughMergeRowsPacked(uint8_t* u, uint8_t* w, uint8_t* scratch, int width, int shift, bool mirrored)
{
    MergePlain(u, w, scratch, width, shift, mirrored);
}
void HoughMergeRowsPacked(uint32_t* u, uint32_t* w, uint32_t* scratch, int width, int shift, bool mirrored)
{
    MergePlain(u, w, scratch, width, shift, mirrored);
}
#endif

template <typename TOut, typename TIn>
bool HoughTransformImage(const Bmp<TOut>& out, const Bmp<TIn>& in, int flags)
{
    const HoughSize size = HoughOutputSize(in.Width(), in.Height(), flags);
    // Refusals here write nothing, whereas a lack of memory in a later level leaves the output
    // partly merged.
    if (in.Width() < 1 || in.Height() < 1 || out.Width() < size.width || out.Height() < size.length)
        return false;
    const int n = CeilLog2(size.length);
    // Row numbers and 1 << level are ints, which a length of 2^31 would exceed.
    if (n > 30)
        return false;
    const bool mirrored = (flags & kHoughMirrored) != 0;
    const double x = (flags & kHoughCentred) ? 0.5 : 0.0;
    LoadResampled(out, in, (flags & kHoughDown) == 0, size.length);
    // Rows below L hold zeros from the load and stay so: only the first L
    // rows are merged.
    for (int level = 0; level < n; ++level)
        if (!HoughLevel(out, size.length, level, mirrored, x))
            return false;
    // The levels leave slope r in the row whose number is r reversed in n bits.
    BitReverseRows(out, n);
    return true;
}

// The template body is in this source file, so only the pairs instantiated here can be linked.
template bool HoughTransformImage(const Bmp<unsigned char>&, const Bmp<BitPixel>&, int);
template bool HoughTransformImage(const Bmp<unsigned char>&, const Bmp<unsigned char>&, int);
template bool HoughTransformImage(const Bmp<uint32_t>&, const Bmp<BitPixel>&, int);
template bool HoughTransformImage(const Bmp<uint32_t>&, const Bmp<unsigned char>&, int);
template bool HoughTransformImage(const Bmp<uint32_t>&, const Bmp<uint32_t>&, int);

bool RowProfileMeasure(double* measure, const unsigned char* row, int width, int type)
{
    if (type < 0 || type > 5 || width < 1)
        return false;
    int lowest = row[0], highest = row[0];
    // One pass gathers the sums of all types, and the switch then picks its own.
    double sum = 0, roots = 0, squares = 0, steps = 0;
    for (int i = 0; i < width; ++i) {
        const int v = row[i];
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
        roots += kRoots[static_cast<size_t>(v)];
        squares += kSquares[static_cast<size_t>(v)];
        if (i > 0)
            steps += kSquares[static_cast<size_t>(std::abs(v - row[i - 1]))];
    }
    // The 0.01 keeps a black row from dividing by 0. Row 0, 4 scores about 1.0 for types 2 and 3,
    // the flat row 2, 2 about 0.7 and 2.0, so uneven rows win by a maximum in one and a minimum in
    // the other.
    switch (type) {
    case 0: *measure = lowest; break;
    case 1: *measure = highest; break;
    case 2: *measure = std::sqrt(squares) / (sum + 0.01); break;
    case 3: *measure = roots * roots / (sum + 0.01); break;
    case 4: *measure = std::sqrt(squares) / (roots * roots + 0.01); break;
    default: *measure = steps; break;
    }
    return true;
}

bool BestProfileRow(int* row, double* measure, const Bmp<unsigned char>& view, int type)
{
    const bool lowestWins = type == 0 || type == 3;
    // No measure is negative, so -1 marks that no row was taken yet; the test best < 0 lets the
    // first row in when the lowest wins.
    double best = -1.0;
    for (int i = 0; i < view.Height(); ++i) {
        double m = 0;
        if (!RowProfileMeasure(&m, view.ConstRow(i), view.Width(), type))
            return false;
        if (lowestWins ? (best > m || best < 0) : best < m) {
            best = m;
            *row = i;
        }
    }
    *measure = best;
    // Without rows the measure is set to -1 and `row` stays untouched.
    return best > -1;
}
