// Rectangle morphology, separable: a pass down the columns with radius dy,
// then a pass along the rows with radius dx.
//
// The column pass and the grey and colour row passes cut their line of
// elements (rows, or pixels) into blocks of 2n and keep, per element, the
// running result from its block's start (g) and to its block's end (h). A
// window of 2n + 1 elements then meets at most two blocks, and its result is
// op(h at its first element, g at its last): three operations an element
// whatever n is. Windows clipped by the ends of the line are read the same
// way, which also serves lines shorter than 2n. Packed grey and colour rows
// double runs along a padded copy of the row instead (DoublingRows), and
// windows of a few pixels go in one pass (rect_morphology_small.h).
//
// The 1-bit row pass counts white pixels instead: a running count along the
// row, padded at both ends so that pixels outside count as neutral, gives the
// count of every window by one subtraction; a pixel stays white after erosion
// when its whole window is white, after dilation when any of it is.

#include "analysis/rect_morphology.h"

#include "analysis/bit_tables.h"
#include "analysis/morph_byte_op.h"
#include "analysis/rect_morphology_small.h"
#include "analysis/packed_paths.h"
#include "core/row_order.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
constexpr bool kSse2Build = true;
#else
constexpr bool kSse2Build = false;
#endif

template <typename T>
constexpr bool kBits = std::is_same_v<T, BitPixel>;

#if defined(__SSE2__)
// CombineBytes 32 bytes a step; the bytes done.
template <typename Op>
__attribute__((target("avx2"))) size_t CombineBytesAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                        size_t bytes)
{
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Op::Apply(va, vb));
    }
    return i;
}
#endif

// out = op(a, b) over `bytes` bytes. Blocks are loaded before they are
// stored, so out may be a or b.
template <typename Op>
void CombineBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes, bool packed)
{
    size_t i = 0;
#if defined(__SSE2__)
    if (packed && PackedTierNow() == PackedTier::kAvx2)
        i = CombineBytesAvx2<Op>(out, a, b, bytes);
    if (packed)
        for (; i + 16 <= bytes; i += 16) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Op::Apply(va, vb));
        }
#else
    (void)packed;
#endif
    for (; i < bytes; ++i)
        out[i] = Op::Apply(a[i], b[i]);
}

// Working storage that may be refused.
template <typename U>
std::unique_ptr<U[]> Scratch(size_t count)
{
    return std::unique_ptr<U[]>(new (std::nothrow) U[count == 0 ? 1 : count]);
}

// Forward (g) and backward (h) running results over the blocks of 2n
// elements, through `fold` (to, from, element) writing op(from, element).
template <typename Copy, typename FoldG, typename FoldH>
void BlockRuns(int count, int n, Copy&& copy, FoldG&& foldG, FoldH&& foldH)
{
    const int64_t block = 2 * int64_t{n};
    for (int64_t s = 0; s < count; s += block) {
        const int e = static_cast<int>(std::min<int64_t>(count, s + block));
        const int start = static_cast<int>(s);
        copy(true, start);
        for (int i = start + 1; i < e; ++i)
            foldG(i, i - 1);
        copy(false, e - 1);
        for (int i = e - 2; i >= start; --i)
            foldH(i, i + 1);
    }
}

template <typename T>
uint8_t* Bytes(const Bmp<T>& view, int y)
{
    return reinterpret_cast<uint8_t*>(view.Row(y));
}

// Bytes of a zone row of `width` pixels.
template <typename T>
size_t LineBytes(int width)
{
    if constexpr (kBits<T>)
        return static_cast<size_t>(width) / 8;
    else
        return static_cast<size_t>(width) * sizeof(T);
}

// ---- column pass ----------------------------------------------------------------

// Columns are independent: the pass runs on strips of the rows, as wide as
// lets the h buffers of two blocks stay in this many bytes of cache (wide
// strips read the rows in long runs), but at least this wide.
constexpr size_t kStripCache = 128 * 1024;
constexpr size_t kStripBytes = 256;

// One walk down each strip. Before the forward runs g of a block start, the
// backward runs h of that block go into one of two buffers of a block's
// rows; output i = j - n is written as g reaches row j, from h of the block
// before. Output rows lag the source rows they overwrite: every source row
// a later step reads (the next blocks' rows, row j and below) lies past
// them, so the destination may be the source. The last n outputs, whose
// windows end at the last row, come after the walk.
template <typename Tag, typename T>
bool ColumnPass(const Bmp<T>& out, const Bmp<T>& in, int width, int height, int n)
{
    using Op = ByteOp<Tag, kBits<T>>;
    const bool packed = PackedRows(PackedModule::kRectMorphology);
    const size_t line = LineBytes<T>(width);
    const int block = static_cast<int>(std::min<int64_t>(2 * int64_t{n}, height));
    const size_t cached = kStripCache / (2 * static_cast<size_t>(block)) / 64 * 64;
    const size_t strip = std::min(line, std::max(kStripBytes, cached));
    const auto store = Scratch<uint8_t>(strip * (2 * static_cast<size_t>(block) + 1));
    if (!store)
        return false;
    // The windows are symmetric, so the rows may be numbered in either
    // direction: in the order of memory, the prefetchers run ahead on
    // bottom-up bitmaps too.
    const bool down = in.Step() >= 0;
    const auto row = [&](int i) { return down ? i : height - 1 - i; };
    uint8_t* const g = store.get();
    const auto h = [&](int i) { // h of row i, in the buffer of its block's parity
        const size_t b = static_cast<size_t>(i / block), k = static_cast<size_t>(i % block);
        return g + strip * (1 + (b % 2) * static_cast<size_t>(block) + k);
    };
    const int last = height - 1;
    for (size_t left = 0; left < line; left += strip) {
        const size_t bytes = std::min(strip, line - left);
        const auto x = [&](int i) { return Bytes(in, row(i)) + left; };
        const auto to = [&](int i) { return Bytes(out, row(i)) + left; };
        for (int start = 0; start < height; start += block) {
            const int end = std::min(height, start + block);
            std::memcpy(h(end - 1), x(end - 1), bytes);
            for (int i = end - 2; i >= start; --i)
                CombineBytes<Op>(h(i), h(i + 1), x(i), bytes, packed);
            std::memcpy(g, x(start), bytes);
            for (int j = start; j < end; ++j) {
                if (j > start)
                    CombineBytes<Op>(g, g, x(j), bytes, packed);
                const int i = j - n;
                if (i >= n)
                    CombineBytes<Op>(to(i), h(i - n), g, bytes, packed);
                else if (i >= 0)
                    std::memcpy(to(i), g, bytes); // the window starts at row 0
            }
        }
        // g holds the run from the last block's start to the last row.
        for (int i = std::max(0, height - n); i < height; ++i) {
            const int first = i - n;
            if (first < 0)
                std::memcpy(to(i), g, bytes); // one block: g covers rows 0 .. last
            else if (first / block == last / block)
                std::memcpy(to(i), h(first), bytes);
            else
                CombineBytes<Op>(to(i), h(first), g, bytes, packed);
        }
    }
    return true;
}

// ---- grey and colour row pass -----------------------------------------------------

// Packed grey and colour rows by doubling runs: a copy of the row, padded
// with n neutral pixels on both sides, turns in place into the op over 2,
// 4, ... p pixels from each position (p the largest power of two up to
// 2n + 1), and the window of 2n + 1 pixels from x is the op of the runs of
// p from x and from x + 2n + 1 - p. That is log2 p + 1 row ops a pixel,
// each over a row in cache, where the block scheme goes pixel by pixel.
template <typename Tag, typename T>
bool DoublingRows(const Bmp<T>& out, const Bmp<T>& in, int width, int height, int n)
{
    using Op = ByteOp<Tag, false>;
    constexpr size_t kPixel = sizeof(T);
    const size_t line = LineBytes<T>(width), pad = static_cast<size_t>(n) * kPixel;
    const auto store = Scratch<uint8_t>(line + 2 * pad);
    if (!store)
        return false;
    uint8_t* const runs = store.get();
    const int window = 2 * n + 1;
    int p = 1;
    while (2 * p <= window)
        p *= 2;
    ForEachRowInMemoryOrder(height, in.Step(), [&](int y) {
        std::fill_n(runs, pad, Op::kNeutral);
        std::memcpy(runs + pad, Bytes(in, y), line);
        std::fill_n(runs + pad + line, pad, Op::kNeutral);
        size_t starts = line + 2 * pad; // the positions whose run lies in the buffer
        for (int s = 1; s < p; s *= 2) {
            starts -= s * kPixel;
            CombineBytes<Op>(runs, runs, runs + s * kPixel, starts, true);
        }
        CombineBytes<Op>(Bytes(out, y), runs, runs + (window - p) * kPixel, line, true);
    });
    return true;
}

// The block scheme pixel by pixel on plain rows; packed rows double runs.
// BmpMorph hands on 1 <= n <= width.
template <typename Tag, typename T>
bool PixelRowPass(const Bmp<T>& out, const Bmp<T>& in, int width, int height, int n)
{
    if (PackedRows(PackedModule::kRectMorphology))
        return DoublingRows<Tag>(out, in, width, height, n);
    using Op = ByteOp<Tag, false>;
    constexpr size_t kPixel = sizeof(T);
    const size_t line = LineBytes<T>(width);
    const auto store = Scratch<uint8_t>(2 * line);
    if (!store)
        return false;
    uint8_t* const g = store.get();
    uint8_t* const h = g + line;
    const int64_t block = 2 * int64_t{n};
    const int last = width - 1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* x = Bytes(in, y);
        auto fold = [&](uint8_t* run, int i, int from) {
            for (size_t k = 0; k < kPixel; ++k)
                run[i * kPixel + k] = Op::Apply(run[from * kPixel + k], x[i * kPixel + k]);
        };
        BlockRuns(
            width, n,
            [&](bool forward, int i) { std::memcpy((forward ? g : h) + i * kPixel, x + i * kPixel, kPixel); },
            [&](int i, int from) { fold(g, i, from); }, [&](int i, int from) { fold(h, i, from); });
        uint8_t* to = Bytes(out, y);
        // The whole windows in one run: output i is op(h(i - n), g(i + n)).
        if (width > 2 * n)
            CombineBytes<Op>(to + n * kPixel, h, g + 2 * n * kPixel, (width - 2 * n) * kPixel, false);
        // Windows that start at pixel 0 lie in the first block: g alone.
        for (int i = 0; i < std::min(n, width); ++i)
            std::memcpy(to + i * kPixel, g + std::min(last, i + n) * kPixel, kPixel);
        // Windows cut by the end: h alone when they start in the last block.
        for (int i = std::max(n, width - n); i < width; ++i) {
            const int first = i - n;
            if (first / block == last / block)
                std::memcpy(to + i * kPixel, h + first * kPixel, kPixel);
            else
                for (size_t k = 0; k < kPixel; ++k)
                    to[i * kPixel + k] = Op::Apply(h[first * kPixel + k], g[last * kPixel + k]);
        }
    }
    return true;
}

// ---- 1-bit row pass ----------------------------------------------------------------

// The window counts of one row into q[0 .. width + 2n]: q[0] = 0, then n
// padding counts, the running white count of the row, n padding counts.
// Outside pixels count white for erosion (the padding climbs by one a
// pixel) and black for dilation (it stays). Window x counts q[x + 2n + 1] -
// q[x], which the count type holds exactly when it can hold 2n + 1.
template <typename Tag, typename Count>
void RunningCounts(Count* q, const uint8_t* row, int width, int n, bool packed)
{
    constexpr Count kClimb = kErode<Tag> ? 1 : 0;
    q[0] = 0;
    Count running = 0;
    for (int k = 1; k <= n; ++k)
        q[k] = running = static_cast<Count>(running + kClimb);
    Count* counts = q + n + 1;
    const int bytes = width / 8;
    const bool table = packed && kSse2Build && std::is_same_v<Count, uint8_t>;
    if constexpr (std::is_same_v<Count, uint8_t>) {
#if defined(__SSE2__)
        if (table) {
            for (int j = 0; j < bytes; ++j) {
                const auto& entry = kPrefixCount[row[j]];
                const __m128i add = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(entry.data()));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(counts + 8 * j),
                                 _mm_add_epi8(add, _mm_set1_epi8(static_cast<char>(running))));
                running = static_cast<uint8_t>(running + entry[8]);
            }
        }
#endif
    }
    if (!table)
        for (int x = 0; x < width; ++x)
            counts[x] = running = static_cast<Count>(running + (BitTest(row, x) ? 1 : 0));
    for (int k = 1; k <= n; ++k)
        counts[width - 1 + k] = running = static_cast<Count>(running + kClimb);
}

// Writes the row's bytes: 255, with the bits of windows below the threshold
// (2n + 1 whites for erosion, one for dilation) cleared.
template <typename Tag, typename Count>
void ThresholdCounts(uint8_t* to, const Count* q, int width, int n, bool packed)
{
    const Count below = kErode<Tag> ? static_cast<Count>(2 * n + 1) : 1;
    const Count* high = q + 2 * n + 1;
    int x = 0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Count, uint8_t>) {
        if (packed) {
            // A window count c is below the threshold when c - (threshold - 1),
            // saturating, is 0.
            const __m128i floor = _mm_set1_epi8(static_cast<char>(below - 1));
            const __m128i zero = _mm_setzero_si128();
            for (; x + 16 <= width; x += 16) {
                const __m128i c = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high + x)),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + x)));
                const unsigned black = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(c, floor), zero)));
                to[x / 8] = static_cast<uint8_t>(~kReversedBits[black & 0xFF]);
                to[x / 8 + 1] = static_cast<uint8_t>(~kReversedBits[black >> 8]);
            }
        }
    }
#else
    (void)packed;
#endif
    std::memset(to + x / 8, 0xFF, static_cast<size_t>(width - x) / 8);
    for (; x < width; ++x)
        if (static_cast<Count>(high[x] - q[x]) < below)
            BitClear(to, x);
}

template <typename Tag, typename Count>
bool BitRowPassWith(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int width, int height, int n)
{
    const bool packed = std::is_same_v<Count, uint8_t> && PackedRows(PackedModule::kRectMorphology);
    const auto q = Scratch<Count>(static_cast<size_t>(width) + 2 * static_cast<size_t>(n) + 1);
    if (!q)
        return false;
    ForEachRowInMemoryOrder(height, in.Step(), [&](int y) {
        RunningCounts<Tag>(q.get(), Bytes(in, y), width, n, packed);
        ThresholdCounts<Tag>(Bytes(out, y), q.get(), width, n, packed);
    });
    return true;
}

// Byte counts hold windows up to 255 pixels; wider ones count in 32 bits.
template <typename Tag>
bool BitRowPass(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int width, int height, int n)
{
    if (2 * n + 1 <= 255)
        return BitRowPassWith<Tag, uint8_t>(out, in, width, height, n);
    return BitRowPassWith<Tag, uint32_t>(out, in, width, height, n);
}

// ---- the operations ----------------------------------------------------------------

template <typename Tag, typename T>
bool BmpMorph(const Bmp<T>& out, const Bmp<T>& in, int dx, int dy)
{
    if (dx < 0 || dy < 0 || (dx == 0 && dy == 0))
        return false;
    const int width = in.Width(), height = in.Height();
    if (out.Width() < width || out.Height() < height)
        return false;
    if constexpr (kBits<T>)
        if (width % 8 != 0 || in.BitOffset() != 0 || out.BitOffset() != 0)
            return false;
    if (width <= 0 || height <= 0)
        return true;
    // A window wider than the zone covers all of it, as one of its width does.
    dx = std::min(dx, width);
    dy = std::min(dy, height);
    if (dx <= kSmallWindowRadius && dy <= kSmallWindowRadius && PackedRows(PackedModule::kRectMorphology))
        return SmallWindowMorph<Tag>(out, in, dx, dy);
    if (dy > 0 && !ColumnPass<Tag>(out, in, width, height, dy))
        return false;
    if (dx == 0)
        return true;
    const Bmp<T>& from = dy > 0 ? out : in;
    if constexpr (kBits<T>)
        return BitRowPass<Tag>(out, from, width, height, dx);
    else
        return PixelRowPass<Tag>(out, from, width, height, dx);
}

template <typename First, typename Second, typename T>
bool Compose(const Bmp<T>& out, const Bmp<T>& in, int dx, int dy)
{
    return BmpMorph<First>(out, in, dx, dy) && BmpMorph<Second>(out, out, dx, dy);
}

} // namespace

bool BmpErode(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int dx, int dy)
{
    return BmpMorph<TplErode>(out, in, dx, dy);
}
bool BmpErode(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int dx, int dy)
{
    return BmpMorph<TplErode>(out, in, dx, dy);
}
bool BmpErode(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int dx, int dy)
{
    return BmpMorph<TplErode>(out, in, dx, dy);
}

bool BmpDilate(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int dx, int dy)
{
    return BmpMorph<TplDilate>(out, in, dx, dy);
}
bool BmpDilate(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int dx, int dy)
{
    return BmpMorph<TplDilate>(out, in, dx, dy);
}
bool BmpDilate(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int dx, int dy)
{
    return BmpMorph<TplDilate>(out, in, dx, dy);
}

bool BmpOpen(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int dx, int dy)
{
    return Compose<TplErode, TplDilate>(out, in, dx, dy);
}
bool BmpOpen(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int dx, int dy)
{
    return Compose<TplErode, TplDilate>(out, in, dx, dy);
}
bool BmpOpen(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int dx, int dy)
{
    return Compose<TplErode, TplDilate>(out, in, dx, dy);
}

bool BmpClose(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int dx, int dy)
{
    return Compose<TplDilate, TplErode>(out, in, dx, dy);
}
bool BmpClose(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int dx, int dy)
{
    return Compose<TplDilate, TplErode>(out, in, dx, dy);
}
bool BmpClose(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int dx, int dy)
{
    return Compose<TplDilate, TplErode>(out, in, dx, dy);
}
