// Small windows: per output row, the op over the window's source rows into
// a padded row, then the op along that row. In place, the source rows
// already passed are output, so a ring of copies keeps the dy of them that
// the next windows still read. The padding holds the byte
// that leaves the op unchanged, so windows cut by the zone's ends need no
// test.

#include "analysis/rect_morphology_small.h"

#include "analysis/morph_byte_op.h"
#include "analysis/packed_paths.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace {

constexpr int kTaps = 2 * kSmallWindowRadius + 1;

template <typename T>
constexpr bool kBits = std::is_same_v<T, BitPixel>;

template <typename T>
uint8_t* Bytes(const Bmp<T>& view, int y)
{
    return reinterpret_cast<uint8_t*>(view.Row(y));
}

#if defined(__SSE2__)
inline __m128i Load(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("avx2"))) inline __m256i Load256(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// out[i] = the op over from[k][i], k < taps, for the bytes of whole steps
// of 32; the bytes done.
template <typename Op>
__attribute__((target("avx2"))) size_t TapsAvx2(uint8_t* out, const uint8_t* const* from, int taps, size_t bytes)
{
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i v = Load256(from[0] + i);
        for (int k = 1; k < taps; ++k)
            v = Op::Apply(v, Load256(from[k] + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
    return i;
}
#endif

// out[i] = the op over from[k][i], k < taps: a window of rows, or of the
// pixels along a row (from[k] then the row moved by k pixels). Every from
// row is read before out is written, so out may be one of them.
template <typename Op>
void Taps(uint8_t* out, const uint8_t* const* from, int taps, size_t bytes, PackedTier tier)
{
    size_t i = 0;
#if defined(__SSE2__)
    if (tier == PackedTier::kAvx2)
        i = TapsAvx2<Op>(out, from, taps, bytes);
    for (; i + 16 <= bytes; i += 16) {
        __m128i v = Load(from[0] + i);
        for (int k = 1; k < taps; ++k)
            v = Op::Apply(v, Load(from[k] + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
#else
    (void)tier;
#endif
    for (; i < bytes; ++i) {
        uint8_t v = from[0][i];
        for (int k = 1; k < taps; ++k)
            v = Op::Apply(v, from[k][i]);
        out[i] = v;
    }
}

uint64_t BigEndian(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// The 1-bit row window: each pixel the op over the pixels up to dx away,
// 64 at a time, the bits shifted in across a word's ends taken from the
// bytes beside it (the padding beyond the row's ends).
template <typename Tag>
void BitWindow(uint8_t* out, const uint8_t* row, size_t bytes, int dx)
{
    static_assert(kSmallWindowRadius < 8, "the bits shifted in come from one byte on either side");
    for (size_t j = 0; j < bytes; j += 8) {
        const uint64_t w = BigEndian(row + j);
        // The byte before the first word is the padding at row[-1]: a signed
        // index, as j - 1 would wrap round for j = 0.
        const uint64_t before = row[static_cast<std::ptrdiff_t>(j) - 1], after = row[j + 8];
        uint64_t v = w;
        for (int d = 1; d <= dx; ++d) {
            const uint64_t left = w >> d | before << (64 - d);  // pixel x - d at x
            const uint64_t right = w << d | after >> (8 - d);   // pixel x + d at x
            v = kErode<Tag> ? v & left & right : v | left | right;
        }
        const uint64_t stored = __builtin_bswap64(v);
        std::memcpy(out + j, &stored, std::min<size_t>(8, bytes - j));
    }
}

} // namespace

template <typename Tag, typename T>
bool SmallWindowMorph(const Bmp<T>& out, const Bmp<T>& in, int dx, int dy)
{
    using Op = ByteOp<Tag, kBits<T>>;
    const PackedTier tier = PackedTierNow();
    const int width = in.Width(), height = in.Height();
    constexpr size_t kPixel = kBits<T> ? 1 : sizeof(T);
    const size_t line = kBits<T> ? static_cast<size_t>(width) / 8 : static_cast<size_t>(width) * kPixel;
    // 1-bit rows are read eight bytes and one byte beyond at a time.
    const size_t pad = kBits<T> ? 9 : static_cast<size_t>(dx) * kPixel;
    const bool inPlace = Bytes(out, 0) == Bytes(in, 0) && out.Step() == in.Step();
    const size_t ringRows = inPlace ? static_cast<size_t>(dy) : 0;
    const std::unique_ptr<uint8_t[]> store(new (std::nothrow) uint8_t[line + 2 * pad + ringRows * line + 1]);
    if (!store)
        return false;
    uint8_t* const column = store.get() + pad;
    uint8_t* const ring = column + line + pad;
    std::fill_n(store.get(), line + 2 * pad, Op::kNeutral);
    const auto copyOf = [&](int y) { return ring + static_cast<size_t>(y % dy) * line; };
    // Rows go in the order of memory, which lets the prefetchers run ahead
    // on bottom-up bitmaps too; the rows passed are the ones overwritten.
    const bool down = in.Step() >= 0;
    for (int step = 0; step < height; ++step) {
        const int y = down ? step : height - 1 - step;
        const uint8_t* rows[kTaps];
        int taps = 0;
        for (int r = std::max(0, y - dy); r <= std::min(height - 1, y + dy); ++r)
            rows[taps++] = ringRows && (down ? r < y : r > y) ? copyOf(r) : Bytes(in, r);
        Taps<Op>(column, rows, taps, line, tier);
        if (ringRows)
            std::memcpy(copyOf(y), Bytes(in, y), line);
        if constexpr (kBits<T>) {
            BitWindow<Tag>(Bytes(out, y), column, line, dx);
        } else {
            const uint8_t* pixels[kTaps];
            for (int k = 0; k <= 2 * dx; ++k)
                pixels[k] = column + (k - dx) * static_cast<ptrdiff_t>(kPixel);
            Taps<Op>(Bytes(out, y), pixels, 2 * dx + 1, line, tier);
        }
    }
    return true;
}

template bool SmallWindowMorph<TplErode>(const Bmp<BitPixel>&, const Bmp<BitPixel>&, int, int);
template bool SmallWindowMorph<TplDilate>(const Bmp<BitPixel>&, const Bmp<BitPixel>&, int, int);
template bool SmallWindowMorph<TplErode>(const Bmp<unsigned char>&, const Bmp<unsigned char>&, int, int);
template bool SmallWindowMorph<TplDilate>(const Bmp<unsigned char>&, const Bmp<unsigned char>&, int, int);
template bool SmallWindowMorph<TplErode>(const Bmp<Rgb<unsigned char>>&, const Bmp<Rgb<unsigned char>>&, int, int);
template bool SmallWindowMorph<TplDilate>(const Bmp<Rgb<unsigned char>>&, const Bmp<Rgb<unsigned char>>&, int,
                                          int);
