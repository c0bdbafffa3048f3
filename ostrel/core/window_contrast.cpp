// Window contrast by running sums: column sums over the window's rows,
// moved down a row at a time, and per row the window sums along it from a
// prefix of the column sums, so a pixel costs the same for any window.
//
// A window longer than the mirrored period (twice the image's size) holds
// whole periods, each summing every row (column) twice; only the rest is
// walked. Sums are 64-bit, the decision 64-bit where its bounds allow and
// 128-bit beyond. The packed path (SSE2, taken by the module's load-time
// flag) moves the column sums and builds the row prefix. The decision is
// the same integer rule on every path: where the processor has AVX2 and
// every value of the rule stays below 2^53, four pixels a step in doubles,
// which then hold each integer exactly.

#include "core/window_contrast.h"

#include "analysis/packed_paths.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// The sums of a column or a window: values and squared values.
struct alignas(16) Sums {
    uint64_t sum = 0;
    uint64_t squares = 0;
};

constexpr int64_t kLargestWindow = int64_t{1} << 40;

// ---- column sums ----------------------------------------------------------------

void AddRowPlain(Sums* columns, const uint8_t* row, int width)
{
    for (int x = 0; x < width; ++x) {
        columns[x].sum += row[x];
        columns[x].squares += uint64_t{row[x]} * row[x];
    }
}

// Moves the column sums down a row: adds row `in`, takes row `out` away
// (as wrapping differences: the sums themselves never go below 0).
void MoveRowPlain(Sums* columns, const uint8_t* in, const uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        columns[x].sum += uint64_t{in[x]} - out[x];
        columns[x].squares += uint64_t{in[x]} * in[x] - uint64_t{out[x]} * out[x];
    }
}

#if defined(__SSE2__)
// 32-bit lanes as 64-bit lanes, their sign extended: the low or high two.
__m128i WidenLow(__m128i v) { return _mm_unpacklo_epi32(v, _mm_srai_epi32(v, 31)); }
__m128i WidenHigh(__m128i v) { return _mm_unpackhi_epi32(v, _mm_srai_epi32(v, 31)); }

// Eight pixels a step: the differences of the values (16 bits, signed) and
// of their squares (32 bits, signed) as 64-bit pairs {dv, dq} added to
// their columns.
int MoveRowPacked(Sums* columns, const uint8_t* in, const uint8_t* out, int width)
{
    const __m128i zero = _mm_setzero_si128();
    const int blocks = width / 8;
    for (int k = 0; k < blocks; ++k) {
        const __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 8 * k)), zero);
        const __m128i u = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + 8 * k)), zero);
        const __m128i dv = _mm_sub_epi16(v, u);
        const __m128i vv = _mm_mullo_epi16(v, v), uu = _mm_mullo_epi16(u, u); // at most 65025: unsigned 16 bits
        const __m128i dvs[2] = {_mm_srai_epi32(_mm_unpacklo_epi16(dv, dv), 16), _mm_srai_epi32(_mm_unpackhi_epi16(dv, dv), 16)};
        const __m128i dqs[2] = {_mm_sub_epi32(_mm_unpacklo_epi16(vv, zero), _mm_unpacklo_epi16(uu, zero)),
                                _mm_sub_epi32(_mm_unpackhi_epi16(vv, zero), _mm_unpackhi_epi16(uu, zero))};
        auto* to = reinterpret_cast<__m128i*>(columns + 8 * k);
        for (int h = 0; h < 2; ++h) {
            const __m128i pairs01 = _mm_unpacklo_epi32(dvs[h], dqs[h]); // dv0 dq0 dv1 dq1
            const __m128i pairs23 = _mm_unpackhi_epi32(dvs[h], dqs[h]);
            const __m128i pairs[4] = {WidenLow(pairs01), WidenHigh(pairs01), WidenLow(pairs23), WidenHigh(pairs23)};
            for (int p = 0; p < 4; ++p) {
                __m128i* column = to + 4 * h + p;
                _mm_store_si128(column, _mm_add_epi64(_mm_load_si128(column), pairs[p]));
            }
        }
    }
    return 8 * blocks;
}
#endif

void MoveRow(Sums* columns, const uint8_t* in, const uint8_t* out, int width, bool packed)
{
    int done = 0;
#if defined(__SSE2__)
    if (packed)
        done = MoveRowPacked(columns, in, out, width);
#else
    (void)packed;
#endif
    MoveRowPlain(columns + done, in + done, out + done, width - done);
}

// ---- window sums along a row ------------------------------------------------------

// The horizontal geometry of a call: a = whole periods * 2W + rest, the
// window of x starting at column x + offset.
struct RowWindows {
    uint64_t periods = 0;
    int rest = 0;
    int64_t offset = 0;
    std::vector<int> columns; // MirrorIndex(offset + j, W), j = 0 .. W + rest - 2
    int plainFirst = 0, plainLast = 0; // the j whose column is offset + j itself
};

RowWindows RowWindowsOf(int width, int a)
{
    RowWindows w;
    const int64_t period = 2 * int64_t{width};
    w.periods = static_cast<uint64_t>(a / period);
    w.rest = static_cast<int>(a % period);
    const int64_t offset = 1 - a / 2;
    w.offset = offset;
    w.columns.resize(static_cast<size_t>(std::max(width + w.rest - 1, 0)));
    for (size_t j = 0; j < w.columns.size(); ++j)
        w.columns[j] = MirrorIndex(offset + static_cast<int64_t>(j), width);
    // offset + j lies in 0..W - 1 for j in -offset .. W - 1 - offset.
    w.plainFirst = static_cast<int>(std::clamp<int64_t>(-offset, 0, static_cast<int64_t>(w.columns.size())));
    w.plainLast = static_cast<int>(std::clamp<int64_t>(width - offset, w.plainFirst, static_cast<int64_t>(w.columns.size())));
    return w;
}

// prefix[j + 1] = prefix[j] + columns[map[j]] for j in first..last - 1.
void PrefixPlain(Sums* prefix, const Sums* columns, const int* map, int first, int last)
{
    for (int j = first; j < last; ++j) {
        prefix[j + 1].sum = prefix[j].sum + columns[map[j]].sum;
        prefix[j + 1].squares = prefix[j].squares + columns[map[j]].squares;
    }
}

#if defined(__SSE2__)
// The same over the j whose column offset + j needs no mirror, a pair an
// addition.
void PrefixPacked(Sums* prefix, const Sums* columns, int64_t offset, int first, int last)
{
    __m128i run = _mm_load_si128(reinterpret_cast<const __m128i*>(prefix + first));
    for (int j = first; j < last; ++j) {
        run = _mm_add_epi64(run, _mm_load_si128(reinterpret_cast<const __m128i*>(columns + (offset + j))));
        _mm_store_si128(reinterpret_cast<__m128i*>(prefix + j + 1), run);
    }
}

// windows[x] = prefix[x + rest] - prefix[x] + whole, a pair a step.
void DifferencesPacked(Sums* windows, const Sums* prefix, int rest, int width, Sums whole)
{
    const __m128i add = _mm_set_epi64x(static_cast<int64_t>(whole.squares), static_cast<int64_t>(whole.sum));
    for (int x = 0; x < width; ++x) {
        const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(prefix + x + rest));
        const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(prefix + x));
        _mm_store_si128(reinterpret_cast<__m128i*>(windows + x), _mm_add_epi64(_mm_sub_epi64(hi, lo), add));
    }
}
#endif

// Window sums of every pixel of a row from the column sums.
void RowWindowSums(Sums* windows, Sums* prefix, const Sums* columns, const RowWindows& w, int width, bool packed)
{
    Sums whole;
    if (w.periods > 0) {
        for (int x = 0; x < width; ++x) {
            whole.sum += columns[x].sum;
            whole.squares += columns[x].squares;
        }
        whole.sum *= 2 * w.periods;
        whole.squares *= 2 * w.periods;
    }
    const int last = static_cast<int>(w.columns.size());
    prefix[0] = Sums{};
#if defined(__SSE2__)
    if (packed) {
        // Mirrored columns at both ends, plain; the middle reads the
        // columns in order.
        const int* map = w.columns.data();
        PrefixPlain(prefix, columns, map, 0, w.plainFirst);
        PrefixPacked(prefix, columns, w.offset, w.plainFirst, w.plainLast);
        PrefixPlain(prefix, columns, map, w.plainLast, last);
        DifferencesPacked(windows, prefix, w.rest, width, whole);
        return;
    }
#else
    (void)packed;
#endif
    PrefixPlain(prefix, columns, w.columns.data(), 0, last);
    for (int x = 0; x < width; ++x) {
        windows[x].sum = prefix[x + w.rest].sum - prefix[x].sum + whole.sum;
        windows[x].squares = prefix[x + w.rest].squares - prefix[x].squares + whole.squares;
    }
}

// ---- the decision -----------------------------------------------------------------

// Whether d^2 t, 256 var and F fit 64-bit products for this window.
bool Fits64(int64_t n, int32_t t, double floor)
{
    const double largest = static_cast<double>(n) * static_cast<double>(n) * 65025.0
                           * std::max(256.0, std::fabs(static_cast<double>(t)));
    return largest < 0x1p62 && floor < 0x1p54;
}

// Whether every sum, product and difference of the rule stays below 2^53,
// so that doubles hold each exactly and decide as the integers do.
bool ExactInDoubles(int64_t n, int32_t t, double floor)
{
    const double largest = static_cast<double>(n) * static_cast<double>(n) * 65025.0
                           * std::max(256.0, std::fabs(static_cast<double>(t)));
    return largest < 0x1p52 && floor < 0x1p44;
}

#if defined(__SSE2__)
// Doubles of four 64-bit integers below 2^52: the integer set into the
// mantissa of 2^52, less 2^52.
__attribute__((target("avx2"))) inline __m256d ExactDoubles(__m256i v)
{
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, magic)), _mm256_set1_pd(0x1p52));
}

// The four target bytes of a comparison mask whose lanes hold the pixels
// 0, 2, 1, 3 (the order in which the window pairs unpack).
struct MaskBytes {
    uint32_t bytes[16];
    constexpr MaskBytes() : bytes{}
    {
        const int pixelOfLane[4] = {0, 2, 1, 3};
        for (int mask = 0; mask < 16; ++mask)
            for (int lane = 0; lane < 4; ++lane)
                if (mask >> lane & 1)
                    bytes[mask] |= 0xFFu << 8 * pixelOfLane[lane];
    }
};
constexpr MaskBytes kMaskBytes;

// The integer rule four pixels a step, in doubles that hold every value
// exactly (ExactInDoubles). The number of pixels done.
__attribute__((target("avx2"))) int RuleRowAvx2(uint8_t* target, const uint8_t* source, const Sums* windows, int width,
                                                double n, double floor, double gain)
{
    const __m256d vn = _mm256_set1_pd(n), vfloor = _mm256_set1_pd(floor), vgain = _mm256_set1_pd(gain);
    const __m256d zero = _mm256_setzero_pd(), scale = _mm256_set1_pd(256.0);
    const int blocks = width / 4;
    for (int k = 0; k < blocks; ++k) {
        const auto* pairs = reinterpret_cast<const __m256i*>(windows + 4 * k);
        const __m256i a = _mm256_loadu_si256(pairs), b = _mm256_loadu_si256(pairs + 1); // s0 q0 s1 q1, s2 q2 s3 q3
        const __m256d s = ExactDoubles(_mm256_unpacklo_epi64(a, b));                   // s0 s2 s1 s3
        const __m256d q = ExactDoubles(_mm256_unpackhi_epi64(a, b));
        uint32_t four;
        std::memcpy(&four, source + 4 * k, 4);
        const uint32_t lanes = (four & 0xFF0000FFu) | (four >> 8 & 0xFF00u) | (four << 8 & 0xFF0000u); // v0 v2 v1 v3
        const __m256d v = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(lanes))));
        const __m256d d = _mm256_max_pd(_mm256_sub_pd(s, _mm256_mul_pd(vn, v)), zero);
        const __m256d var = _mm256_max_pd(_mm256_sub_pd(_mm256_mul_pd(vn, q), _mm256_mul_pd(s, s)), vfloor);
        const __m256d less = _mm256_cmp_pd(_mm256_mul_pd(_mm256_mul_pd(d, d), vgain), _mm256_mul_pd(scale, var),
                                           _CMP_LT_OQ);
        std::memcpy(target + 4 * k, &kMaskBytes.bytes[_mm256_movemask_pd(less)], 4);
    }
    return 4 * blocks;
}
#endif

template <typename Wide>
struct Rule {
    Wide n;
    Wide floor; // F
    Wide gain;  // t
    bool doubles = false; // the AVX2 rows, exact in doubles

    void Row(uint8_t* target, const uint8_t* source, const Sums* windows, int width) const
    {
        int x = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<Wide, int64_t>)
            if (doubles)
                x = RuleRowAvx2(target, source, windows, width, static_cast<double>(n), static_cast<double>(floor),
                                static_cast<double>(gain));
#endif
        for (; x < width; ++x) {
            const Wide s = static_cast<Wide>(windows[x].sum), q = static_cast<Wide>(windows[x].squares);
            const Wide d = std::max<Wide>(s - n * source[x], 0);
            const Wide var = std::max<Wide>(n * q - s * s, floor);
            target[x] = d * d * gain < 256 * var ? 255 : 0;
        }
    }
};

double FloorOf(double g1, int64_t n)
{
    const double g = static_cast<float>(g1);
    const double floor = g * g * static_cast<double>(n) * static_cast<double>(n) + 0.5;
    if (std::isnan(floor))
        return 0;
    return std::min(floor, 0x1p118); // any floor this high already decides every pixel
}

int32_t GainOf(double g2)
{
    const double t = 256.0 * static_cast<float>(g2) + 0.5;
    if (std::isnan(t))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(t), -0x1p31, 0x1p31 - 1));
}

// ---- the pass -----------------------------------------------------------------------

template <typename Wide>
bool Contrast(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, int a, int b, const Rule<Wide>& rule)
{
    const int width = source.Width(), height = source.Height();
    const bool packed = PackedRows(PackedModule::kWindowSums);
    std::vector<Sums> columns, prefix, windows;
    RowWindows w;
    try {
        columns.resize(static_cast<size_t>(width));
        windows.resize(static_cast<size_t>(width));
        w = RowWindowsOf(width, a);
        prefix.resize(w.columns.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Rows -hb .. -hb + b - 1 for row 0: whole periods of 2H rows, each
    // every row twice, then the rest row by row.
    const int hb = b / 2, hb2 = b - hb;
    const int64_t period = 2 * int64_t{height};
    const int64_t periods = b / period, rest = b % period;
    if (periods > 0) {
        for (int y = 0; y < height; ++y)
            AddRowPlain(columns.data(), source.ConstRow(y), width);
        for (Sums& c : columns) {
            c.sum *= static_cast<uint64_t>(2 * periods);
            c.squares *= static_cast<uint64_t>(2 * periods);
        }
    }
    for (int64_t i = -hb; i < -hb + rest; ++i)
        AddRowPlain(columns.data(), source.ConstRow(MirrorIndex(i, height)), width);

    for (int y = 0; y < height; ++y) {
        RowWindowSums(windows.data(), prefix.data(), columns.data(), w, width, packed);
        rule.Row(target.Row(y), source.ConstRow(y), windows.data(), width);
        MoveRow(columns.data(), source.ConstRow(MirrorIndex(int64_t{y} + hb2, height)),
                source.ConstRow(MirrorIndex(int64_t{y} - hb, height)), width, packed);
    }
    return true;
}

} // namespace

int MirrorIndex(int64_t i, int n)
{
    const int64_t period = 2 * int64_t{n};
    int64_t r = i % period;
    if (r < 0)
        r += period;
    return static_cast<int>(r < n ? r : period - 1 - r);
}

bool GreyWindowContrast(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, int a, int b, double g1,
                        double g2)
{
    if (a < 1 || b < 1 || int64_t{a} * b >= kLargestWindow)
        return false;
    if (target.Width() < source.Width() || target.Height() < source.Height())
        return false;
    if (source.Width() <= 0 || source.Height() <= 0)
        return true;
    const int64_t n = int64_t{a} * b;
    const double floor = FloorOf(g1, n);
    const int32_t gain = GainOf(g2);
    if (Fits64(n, gain, floor)) {
        const bool doubles = ExactInDoubles(n, gain, floor) && PackedRows(PackedModule::kWindowSums)
                             && PackedTierNow() == PackedTier::kAvx2;
        return Contrast(target, source, a, b, Rule<int64_t>{n, static_cast<int64_t>(floor), gain, doubles});
    }
    using Int128 = __int128;
    return Contrast(target, source, a, b, Rule<Int128>{n, static_cast<Int128>(floor), gain});
}
