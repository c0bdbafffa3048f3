// Pixel operations: a plain row routine per operation, and a packed one that
// takes 16 bytes a step with the SSE2 byte instructions and finishes the row
// the plain way. Both write the same bytes.

#include "analysis/pixel_op.h"

#include "analysis/packed_paths.h"
#include "core/row_order.h"

#include <algorithm>
#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One operation on bytes: Byte on one, Block on 16 at a time.
template <int Oper, bool Bits>
struct Combine;

template <int Oper>
struct Combine<Oper, false> {
    // The operands are int so that sums up to 510 and negative differences survive until they are
    // clamped. Operation 3 on 200 and 100 gives 300 - 255 = 45, and on 100 and 100 it gives 0.
    static uint8_t Byte(int a, int b)
    {
        if constexpr (Oper == 0)
            return static_cast<uint8_t>(std::min(a, b));
        else if constexpr (Oper == 1)
            return static_cast<uint8_t>(std::max(a, b));
        else if constexpr (Oper == 2)
            return static_cast<uint8_t>(std::min(a + b, 255));
        else if constexpr (Oper == 3)
            return static_cast<uint8_t>(std::max(a + b - 255, 0));
        else if constexpr (Oper == 4)
            return static_cast<uint8_t>(std::max(a - b, 0));
        else
            return static_cast<uint8_t>(std::min(a - b + 255, 255));
    }
#if defined(__SSE2__)
    // Must match Byte for every pair of levels, using saturation in place of wider integers.
    // Operation 3 rewrites a + b - 255 as a - (255 - b): 200 and 100 give 200 - 155 = 45.
    // Operation 5 adds a to 255 - b: 30 and 100 give 155 + 30 = 185, while 100 and 30 stop at 255.
    static __m128i Block(__m128i a, __m128i b)
    {
        const __m128i ones = _mm_set1_epi8(-1);
        if constexpr (Oper == 0)
            return _mm_min_epu8(a, b);
        else if constexpr (Oper == 1)
            return _mm_max_epu8(a, b);
        else if constexpr (Oper == 2)
            return _mm_adds_epu8(a, b);
        else if constexpr (Oper == 3)
            return _mm_subs_epu8(a, _mm_subs_epu8(ones, b));
        else if constexpr (Oper == 4)
            return _mm_subs_epu8(a, b);
        else
            return _mm_adds_epu8(_mm_subs_epu8(ones, b), a);
    }
#endif
};

// On 1-bit bytes each operation is the grey one on the levels 0 and 1.
template <int Oper>
struct Combine<Oper, true> {
    // With 1 as the top level, a + b - 1 clamped at 0 is 1 only when both bits are 1, so operation
    // 3 falls together with the minimum; likewise the capped sum equals the maximum. Operation 5,
    // a - b + 1 capped at 1, is 0 only for a = 0 and b = 1, hence a | ~b.
    static uint8_t Byte(int a, int b)
    {
        if constexpr (Oper == 0 || Oper == 3)
            return static_cast<uint8_t>(a & b);
        else if constexpr (Oper == 1 || Oper == 2)
            return static_cast<uint8_t>(a | b);
        else if constexpr (Oper == 4)
            return static_cast<uint8_t>(a & ~b);
        else
            return static_cast<uint8_t>(a | ~b);
    }
#if defined(__SSE2__)
    // _mm_andnot_si128 complements its first argument, so b has to come first to give a & ~b.
    static __m128i Block(__m128i a, __m128i b)
    {
        if constexpr (Oper == 0 || Oper == 3)
            return _mm_and_si128(a, b);
        else if constexpr (Oper == 1 || Oper == 2)
            return _mm_or_si128(a, b);
        else if constexpr (Oper == 4)
            return _mm_andnot_si128(b, a);
        else
            return _mm_or_si128(_mm_xor_si128(b, _mm_set1_epi8(-1)), a);
    }
#endif
};

// Each block is loaded whole before it is stored, so out may be a or b.
template <int Oper, bool Bits>
void CombineBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count)
{
    using Op = Combine<Oper, Bits>;
    // Both loops share this index, so the byte loop takes up where the blocks stop: 35 bytes make
    // two blocks and 3 single bytes. With packed rows off it handles the whole row.
    size_t i = 0;
#if defined(__SSE2__)
    if (PackedRows(PackedModule::kPixelOp)) {
        // Written as i + 16 <= count because count - 16 would wrap round for an unsigned count
        // below 16.
        for (; i + 16 <= count; i += 16) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Op::Block(va, vb));
        }
    }
#endif
    for (; i < count; ++i)
        out[i] = Op::Byte(a[i], b[i]);
}

// Row routines: (out row, a row, b row, width) -> false for a row they refuse.
using RowRoutine = bool (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, int n);

template <int Oper>
bool GreyRow(uint8_t* out, const uint8_t* a, const uint8_t* b, int n)
{
    if (n < 0 || !out || !a || !b)
        return false;
    CombineBytes<Oper, false>(out, a, b, static_cast<size_t>(n));
    return true;
}

template <int Oper>
bool RgbRow(uint8_t* out, const uint8_t* a, const uint8_t* b, int n)
{
    // The three channels are combined independently, so a row of n pixels is simply 3 * n grey
    // bytes.
    return n >= 0 && GreyRow<Oper>(out, a, b, 3 * n);
}

template <int Oper>
bool BitRow(uint8_t* out, const uint8_t* a, const uint8_t* b, int n)
{
    // Whole bytes are written, so a width such as 12, which ends inside a byte, is refused rather
    // than changing the bits beyond it. A width of 0 passes if the pointers are set.
    if (n < 0 || n % 8 != 0 || !out || !a || !b)
        return false;
    CombineBytes<Oper, true>(out, a, b, static_cast<size_t>(n / 8));
    return true;
}

// The index is the operation number, so the order here must follow the Oper branches of Combine.
// The primary template serves grey bytes; a pixel type with another layout needs its own
// specialisation.
template <typename T>
constexpr std::array<RowRoutine, 6> kRows = {GreyRow<0>, GreyRow<1>, GreyRow<2>,
                                             GreyRow<3>, GreyRow<4>, GreyRow<5>};
template <>
constexpr std::array<RowRoutine, 6> kRows<Rgb<unsigned char>> = {RgbRow<0>, RgbRow<1>, RgbRow<2>,
                                                                 RgbRow<3>, RgbRow<4>, RgbRow<5>};
template <>
constexpr std::array<RowRoutine, 6> kRows<BitPixel> = {BitRow<0>, BitRow<1>, BitRow<2>,
                                                       BitRow<3>, BitRow<4>, BitRow<5>};

template <typename T>
uint8_t* Bytes(const Bmp<T>& view, int y)
{
    return reinterpret_cast<uint8_t*>(view.Row(y));
}

template <typename T>
bool PixelOp(const Bmp<T>& out, const Bmp<T>& a, const Bmp<T>& b, int oper)
{
    // The sources must agree exactly, but the output may be larger: only its first a.Height() rows
    // and a.Width() pixels of each are written.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    if (out.Width() < a.Width() || out.Height() < a.Height())
        return false;
    // This check must precede the table lookup. An image without rows still succeeds, just as
    // result stays true below when no row is visited.
    if (oper < 0 || oper >= static_cast<int>(kRows<T>.size()))
        return a.Height() <= 0; // every row would be refused
    const RowRoutine row = kRows<T>[static_cast<size_t>(oper)];
    // The result is that of the last row, whatever order the rows run in.
    bool result = true;
    // The order follows the step of a alone, and a refused row does not stop the others.
    ForEachRowInMemoryOrder(a.Height(), a.Step(), [&](int y) {
        const bool done = row(Bytes(out, y), Bytes(a, y), Bytes(b, y), a.Width());
        if (y == a.Height() - 1)
            result = done;
    });
    return result;
}

} // namespace

// The pixel type selects the row table, so this overload alone needs a width that is a multiple of
// 8.
bool BmpPixelOp(const Bmp<BitPixel>& out, const Bmp<BitPixel>& a, const Bmp<BitPixel>& b, int oper)
{
    return PixelOp(out, a, b, oper);
}

bool BmpPixelOp(const Bmp<unsigned char>& out, const Bmp<unsigned char>& a, const Bmp<unsigned char>& b,
                int oper)
{
    return PixelOp(out, a, b, oper);
}

bool BmpPixelOp(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& a,
                const Bmp<Rgb<unsigned char>>& b, int oper)
{
    return PixelOp(out, a, b, oper);
}
