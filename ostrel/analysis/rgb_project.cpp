// Colour projection. The per-pixel work is integer: the projection onto a
// 16.16 fixed-point axis, then one division by the range step. The packed
// path does 16 pixels a step with SSE2, or 32 with AVX2 where the processor
// has it, and divides through StepDivider.

#include "analysis/rgb_project.h"

#include "analysis/packed_paths.h"
#include "analysis/packed_channels.h"
#include "analysis/step_divider.h"
#include "analysis/symmetric_eigen.h"
#include "core/row_order.h"

#include <algorithm>
#include <cmath>

namespace {

// The corners of the colour cube; a signed axis uses the first two.
constexpr uint8_t kCorners[8][3] = {{0, 0, 0},     {255, 255, 255}, {0, 0, 255},   {0, 255, 0},
                                    {255, 0, 0},   {0, 255, 255},   {255, 255, 0}, {255, 0, 255}};

// How the projections p map to grey: (p - low) / step, clipped to 0..255.
struct Range {
    int32_t low = 0;
    int32_t high = 0;
    int32_t step = 1;
};

// Projections onto a unit axis times 65536 stay within 3 * 255 * 65536 <
// 2^26 of 0, so every p - low is a dividend the step divider takes.
static_assert(3 * 255 * 65536 < (1 << (StepDivider::kDividendBits - 1)));

void AxisFromColour(double axis[3], const Rgb<unsigned char>& colour, bool signedAxis)
{
    for (int i = 0; i < 3; ++i)
        axis[i] = signedAxis ? colour[i] - 128.0 : static_cast<double>(colour[i]);
}

// Truncated toward zero after the half is added: negative components move
// toward zero.
void FixedAxis(int32_t fixed[3], const double axis[3], double length)
{
    for (int i = 0; i < 3; ++i)
        fixed[i] = static_cast<int32_t>(axis[i] / length * 65536.0 + 0.5);
}

Range CornerRange(const int32_t axis[3], bool signedAxis)
{
    Range range;
    const int corners = signedAxis ? 2 : 8;
    for (int k = 0; k < corners; ++k) {
        const int32_t p = RgbAxisDot(axis, kCorners[k]);
        range.low = std::min(range.low, p);
        range.high = std::max(range.high, p);
    }
    // floor((high - low) / 255) + 1: the top corner lands on 254 or less.
    range.step = (range.high - range.low + 255) / 255;
    return range;
}

uint8_t Boosted(int level, const uint8_t* pixel, int chromaGain)
{
    const int mean = (pixel[0] + pixel[1] + pixel[2] + 2) / 3;
    int squares = 0;
    for (int i = 0; i < 3; ++i)
        squares += (pixel[i] - mean) * (pixel[i] - mean);
    const int distance = static_cast<int>(std::sqrt(static_cast<double>(squares)) + 0.5);
    const int64_t boosted = level + (int64_t{distance} * chromaGain + 8) / 16;
    return static_cast<uint8_t>(boosted >= 255 ? 255 : boosted);
}

void ProjectPixels(uint8_t* out, const uint8_t* in, int first, int width, const int32_t axis[3], const Range& range,
                   int chromaGain)
{
    for (int x = first; x < width; ++x) {
        const uint8_t* pixel = in + 3 * x;
        const int level = std::clamp((RgbAxisDot(axis, pixel) - range.low) / range.step, 0, 255);
        out[x] = chromaGain > 0 ? Boosted(level, pixel, chromaGain) : static_cast<uint8_t>(level);
    }
}

#if defined(__SSE2__)
struct PackedAxis {
    // The axis split as 256 high + low, low in 0..255, so that both parts
    // fit the 16-bit products: pairs (0, 1) and (2, 0) of each.
    __m128i high01, high2, low01, low2;
    __m128i low; // range.low
    __m128i magic;
    __m128i shift;
};

PackedAxis PackAxis(const int32_t axis[3], const Range& range, const StepDivider& divider)
{
    const auto high = [&](int i) { return axis[i] >> 8; };
    const auto low = [&](int i) { return axis[i] & 255; };
    return {PairLanes(high(0), high(1)),
            PairLanes(high(2), 0),
            PairLanes(low(0), low(1)),
            PairLanes(low(2), 0),
            _mm_set1_epi32(range.low),
            _mm_set1_epi32(static_cast<int>(divider.magic)),
            _mm_cvtsi32_si128(divider.shift)};
}

// Signed 32-bit lanes: the larger of a and 0.
__m128i NotNegative(__m128i a)
{
    return _mm_and_si128(a, _mm_cmpgt_epi32(a, _mm_setzero_si128()));
}

// Levels of four pixels, each a 32-bit lane: blue and green as 16-bit pairs
// in `blueGreen`, red and 0 in `red`.
__m128i ProjectFour(__m128i blueGreen, __m128i red, const PackedAxis& a)
{
    const __m128i high = WeightedSum4(blueGreen, red, a.high01, a.high2);
    const __m128i low = WeightedSum4(blueGreen, red, a.low01, a.low2);
    const __m128i p = _mm_add_epi32(_mm_slli_epi32(high, 8), low);
    // A dividend below 0 gives level 0 (truncation brings -1 < q < 0 to 0
    // too); quotients past 255 are clipped by the saturating packs.
    const __m128i x = NotNegative(_mm_sub_epi32(p, a.low));
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(x, a.magic), a.shift);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), a.magic), a.shift);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

// The same with 32 pixels a step in AVX2 registers, eight at a time.
struct PackedAxis32 {
    __m256i high01, high2, low01, low2, low, magic;
    __m128i shift;
};

__attribute__((target("avx2"))) PackedAxis32 Widen(const PackedAxis& a)
{
    return {_mm256_broadcastsi128_si256(a.high01), _mm256_broadcastsi128_si256(a.high2),
            _mm256_broadcastsi128_si256(a.low01),  _mm256_broadcastsi128_si256(a.low2),
            _mm256_broadcastsi128_si256(a.low),    _mm256_broadcastsi128_si256(a.magic),
            a.shift};
}

__attribute__((target("avx2"))) __m256i ProjectEight32(const uint8_t* pixels, const PackedAxis32& a)
{
    __m256i blueGreen, red;
    LoadPairs8(pixels, blueGreen, red);
    const __m256i high = WeightedSum8(blueGreen, red, a.high01, a.high2);
    const __m256i low = WeightedSum8(blueGreen, red, a.low01, a.low2);
    const __m256i p = _mm256_add_epi32(_mm256_slli_epi32(high, 8), low);
    const __m256i x = _mm256_max_epi32(_mm256_sub_epi32(p, a.low), _mm256_setzero_si256());
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(x, a.magic), a.shift);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), a.magic), a.shift);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

__attribute__((target("avx2"))) int ProjectBlocksAvx2(uint8_t* out, const uint8_t* in, int width,
                                                      const PackedAxis& axis)
{
    return GreyBlocksAvx2<ProjectEight32>(out, in, width, Widen(axis));
}
#endif

void ProjectRows(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in, const int32_t axis[3],
                 const Range& range, int chromaGain)
{
    // The boost takes a square root a pixel: it stays on the plain path.
    const PackedTier tier = chromaGain > 0 ? PackedTier::kPlain : PackedTierNow();
#if defined(__SSE2__)
    const PackedAxis packedAxis = PackAxis(axis, range, StepDivider(range.step));
#endif
    ForEachRowInMemoryOrder(out.Height(), in.Step(), [&](int y) {
        uint8_t* target = out.Row(y);
        const uint8_t* source = PtrAdd(in.ConstRow(y), 0);
        int done = 0;
#if defined(__SSE2__)
        if (tier == PackedTier::kAvx2)
            done = ProjectBlocksAvx2(target, source, out.Width(), packedAxis);
        if (tier >= PackedTier::kSse2)
            done += GreyBlocks<ProjectFour>(target + done, source + 3 * done, out.Width() - done, packedAxis);
#else
        (void)tier;
#endif
        ProjectPixels(target, source, done, out.Width(), axis, range, chromaGain);
    });
}

} // namespace

int RgbAxisDot(const int32_t axis[3], const uint8_t colour[3])
{
    return colour[0] * axis[0] + colour[1] * axis[1] + colour[2] * axis[2];
}

void RgbMomentMatrix(double* const* matrix, const Bmp<Rgb<unsigned char>>& in)
{
    // Integer sums stay below 2^53 for any bitmap the library holds, so they
    // equal sums taken in double in any order.
    uint64_t sums[3][3] = {};
    ForEachRowInMemoryOrder(in.Height(), in.Step(), [&](int y) {
        const uint8_t* pixel = PtrAdd(in.ConstRow(y), 0);
        for (int x = 0; x < in.Width(); ++x, pixel += 3)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j <= i; ++j)
                    sums[i][j] += static_cast<uint64_t>(pixel[i] * pixel[j]);
    });
    const double count = static_cast<double>(int64_t{in.Width()} * in.Height());
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j)
            matrix[i][j] = matrix[j][i] = static_cast<double>(sums[i][j]) / count;
}

void RgbPrincipalAxis(double axis[3], const Bmp<Rgb<unsigned char>>& in)
{
    double moments[9];
    double vectors[9];
    double values[3];
    double* const momentRows[3] = {moments, moments + 3, moments + 6};
    double* const vectorRows[3] = {vectors, vectors + 3, vectors + 6};
    RgbMomentMatrix(momentRows, in);
    // A decomposition that did not converge is taken as it stands.
    SymmetricEigenDecompose(values, vectorRows, momentRows, 3);
    const double* largest = vectorRows[2];
    const bool flip = largest[0] + largest[1] + largest[2] < 0.0;
    for (int i = 0; i < 3; ++i)
        axis[i] = flip ? -largest[i] : largest[i];
}

bool RgbProjectToGrey(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in,
                      const Rgb<unsigned char>* axisColour, bool signedAxis, int chromaGain)
{
    double axis[3];
    if (axisColour)
        AxisFromColour(axis, *axisColour, signedAxis);
    else
        RgbPrincipalAxis(axis, in);
    const double squares = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    if (!(squares > 0.0))
        return false;
    int32_t fixed[3];
    FixedAxis(fixed, axis, std::sqrt(squares));
    const Range range = CornerRange(fixed, signedAxis);
    if (range.high <= range.low)
        return false;
    ProjectRows(out, in, fixed, range, chromaGain);
    return true;
}
