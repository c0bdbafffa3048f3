// Downscaling: the plain rules against cell-by-cell sums on random zones,
// the packed 2 x 2, 1 x 8 and 8 x 1 forms against a scalar model of their
// rounding, the edge cases of both as tables, and the A4 page against
// Leptonica's and OpenCV's reductions.

#include "analysis/downscale.h"
#include "analysis/packed_paths.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "truth_page.h"
#include "twins.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace ostrel_testing;

// A zone's bytes: rows of W x C levels, or of W bits (0 or 1) for 1 bit.
struct ZoneBytes {
    int width = 0, height = 0, channels = 1;
    std::vector<std::vector<int>> rows;
    // Channels of one pixel lie side by side, so column x starts at x * channels.
    int At(int y, int x, int k) const { return rows[static_cast<size_t>(y)][static_cast<size_t>(x * channels + k)]; }
};

// Zone corners are inclusive, hence the + 1 in both sizes: left 3 and right 5 give a width of 3.
// Row 0 of the result is the zone's top row.
ZoneBytes Read(const DibInfo& dib, const tagRect32& zone)
{
    ZoneBytes z;
    z.width = zone.right - zone.left + 1;
    z.height = zone.bottom - zone.top + 1;
    z.channels = dib.BitsPerPixel() == 24 ? 3 : 1;
    for (int y = 0; y < z.height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < z.width; ++x) {
            // Channel k sits in byte k of the pixel value. With one channel only the lowest byte
            // is kept, which for 1 bit is 0 or 1.
            const uint32_t v = GetPixel(dib, zone.left + x, zone.top + y);
            for (int k = 0; k < z.channels; ++k)
                row.push_back(static_cast<int>(v >> (8 * k) & 0xFF));
        }
        z.rows.push_back(row);
    }
    return z;
}

// lo starts at the highest level and hi at the lowest, so the first value read replaces both or
// equals them.
struct CellStats {
    int sum = 0, lo = 255, hi = 0, n = 0;
};

// Gathers channel k of the kx x ky cell whose top-left corner is (x0, y0), counted from the zone's
// corner and not the bitmap's. The caller keeps the cell inside the zone.
CellStats Stats(const ZoneBytes& z, int x0, int y0, int kx, int ky, int k)
{
    CellStats s;
    for (int y = y0; y < y0 + ky; ++y)
        for (int x = x0; x < x0 + kx; ++x) {
            const int v = z.At(y, x, k);
            s.sum += v;
            s.lo = std::min(s.lo, v);
            s.hi = std::max(s.hi, v);
            ++s.n;
        }
    return s;
}

// The plain grey rule of a mode.
int Plain(const CellStats& s, int mode)
{
    // Rounds to nearest with halves up, in one division: 0 0 0 1 gives (1 + 2) / 4 = 0, and 1 1 1
    // 2 gives (5 + 2) / 4 = 1.
    const int mean = (s.sum + s.n / 2) / s.n;
    switch (mode) {
    case 0:
        return mean;
    case 1:
        return s.lo;
    case 2:
        return s.hi;
    // Mode 3 takes whichever extreme is nearer to the already rounded mean. The strict comparison
    // sends a tie to the high one: 0 100 200 has mean 100, both distances are 100, and the result
    // is 200.
    default:
        return mean - s.lo < s.hi - mean ? s.lo : s.hi;
    }
}

// Rounds halves up, as the SSE2 byte average does. Nested calls round up at each level, so a tree
// of them can exceed the exact rounded mean: 0 0 0 1 ends at 1 where a single division gives 0.
int Avg(int a, int b)
{
    return (a + b + 1) >> 1;
}

// The packed forms' result for output (x, y), channel k: the model of their
// stretches and averaging trees.
int Packed(const ZoneBytes& z, int kx, int ky, int mode, int x, int y, int k)
{
    // w is in source pixels and count in output pixels. Limits on the averaging tree are derived
    // from w, limits on tie handling from count.
    const int w = z.width, c = z.channels;
    const int count = w / kx;
    const CellStats s = Stats(z, x * kx, y * ky, kx, ky, k);
    bool tree = false;
    int treeMean = 0;
    auto v = [&](int r, int col) { return z.At(r, col, k); };
    if (kx == 2 && ky == 2) {
        // Each whole group of 8 source columns yields 4 tree outputs; the rest use the exact mean.
        // A zone 18 wide has 4 * (18 / 8) = 8 tree outputs, and output 8 is exact.
        tree = x < 4 * (w / 8);
        // The two rows are averaged first, then the two columns, and the order shows in the
        // result. For 0 0 over 1 3, columns give 1 and 2, then 2; averaging along the rows first
        // would give 0 and 2, then 1.
        treeMean = Avg(Avg(v(2 * y, 2 * x), v(2 * y + 1, 2 * x)), Avg(v(2 * y, 2 * x + 1), v(2 * y + 1, 2 * x + 1)));
    } else if (kx == 1) {
        // The stretch runs over whole groups of 8 bytes. A colour pixel counts as inside only if
        // its three bytes are: 3 pixels are 9 bytes, one group covers 8, and 8 / 3 leaves pixels 0
        // and 1 on the tree and pixel 2 exact.
        tree = c == 1 ? x < 8 * (w / 8) : x < 8 * (3 * w / 8) / 3;
        int r[8];
        for (int i = 0; i < 8; ++i)
            r[i] = v(8 * y + i, x);
        treeMean = Avg(Avg(Avg(r[0], r[1]), Avg(r[2], r[3])), Avg(Avg(r[4], r[5]), Avg(r[6], r[7])));
    } else if (c == 3) {
        // Colour 8 x 1 works on 16 source pixels for 2 outputs, so 40 pixels give 4 tree outputs
        // and a fifth exact one. Grey 8 x 1 enters none of these branches and keeps the exact mean
        // throughout.
        tree = x < 2 * (w / 16);
        int p[8];
        for (int i = 0; i < 8; ++i)
            p[i] = v(y, 8 * x + i);
        // Even-numbered pixels are averaged among themselves, odd ones likewise, and the two
        // halves last. Pairing neighbours instead would round differently for some cells.
        treeMean = Avg(Avg(Avg(p[0], p[2]), Avg(p[4], p[6])), Avg(Avg(p[1], p[3]), Avg(p[5], p[7])));
    }
    const int mean = tree ? treeMean : Plain(s, 0);
    if (mode == 0)
        return mean;
    // Lowest and highest involve no rounding, so both forms share one rule here.
    if (mode == 1 || mode == 2)
        return Plain(s, mode);
    // Within whole groups of 8 output values a tie between the extremes goes to the low one, after
    // them to the high one as in the plain rule. With 9 grey outputs, 0 to 7 prefer low and 8
    // prefers high. For colour the groups are of bytes, and only pixels wholly below the limit
    // count. The mean compared is the tree's where the tree applies.
    const int tiesLow = c == 1 ? 8 * (count / 8) : 8 * (count / 8) / 3;
    const bool low = x < tiesLow ? mean - s.lo <= s.hi - mean : mean - s.lo < s.hi - mean;
    return low ? s.lo : s.hi;
}

// `out` with its top-left count x rows pixels set from `value(x, y, k)`.
template <typename Value>
DibPtr Filled(const DibInfo& out, int count, int rows, int channels, Value&& value)
{
    // Starting from a copy of the destination keeps its random bytes in the expectation, so a
    // write outside the result area shows up as a difference.
    DibPtr e = CloneDib(out);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < count; ++x) {
            uint32_t pixel = 0;
            for (int k = 0; k < channels; ++k)
                pixel |= static_cast<uint32_t>(value(x, y, k)) << (8 * k);
            SetPixel(*e, x, y, pixel);
        }
    return e;
}

// The pixel type picks the worker: one byte is grey, otherwise colour. The zone limits the source
// only; the result lands at the destination's top left.
template <typename T>
bool Reduce(DibInfo& out, DibInfo& in, const tagRect32& zone, int kx, int ky, int mode)
{
    Bmp<T> from(&in);
    from.SetZone(&zone);
    if constexpr (sizeof(T) == 1)
        return GreyDownscale(Bmp<T>(&out), from, kx, ky, mode);
    else
        return RgbDownscale(Bmp<T>(&out), from, kx, ky, mode);
}

// Random zones of grey and colour images, each mode, the packed pairs and
// others: plain paths give the plain rule, packed ones their model.
template <typename T>
void GreyCases(int bits)
{
    Random random(111 + bits);
    const int pairs[][2] = {{2, 2}, {1, 8}, {8, 1}, {3, 2}, {1, 1}, {5, 3}};
    for (int round = 0; round < 48; ++round) {
        const int kx = pairs[round % 6][0], ky = pairs[round % 6][1];
        // The pair changes each round and the mode every 6, so the 48 rounds run each of the 24
        // combinations twice, with different random sizes.
        const int mode = round / 6 % 4;
        const int width = RandomInt(random, kx, 70 + kx), height = RandomInt(random, ky, 3 * ky + 2);
        DibPtr in = RandomDib(random, width + 3, height + 2, bits, round % 2 == 0);
        // Supplies only the random corner; the complete zone is z below. The bitmap is 3 columns
        // wider and 2 rows taller than the zone, so the largest offsets still fit.
        const tagRect32 zone{RandomInt(random, 0, 3), RandomInt(random, 0, 2), 0, 0};
        const tagRect32 z{zone.left, zone.top, zone.left + width - 1, zone.top + height - 1};
        const ZoneBytes bytes = Read(*in, z);
        const int count = width / kx, rows = height / ky;
        DibPtr out = RandomDib(random, count + 2, rows + 1, bits, round % 3 == 0);
        SCOPED_TRACE(testing::Message() << bits << " bits, " << kx << " x " << ky << ", mode " << mode << ", zone "
                                        << width << " x " << height);
        const DibPtr plain = Filled(*out, count, rows, bytes.channels, [&](int x, int y, int k) {
            return Plain(Stats(bytes, x * kx, y * ky, kx, ky, k), mode);
        });
        const bool packedPair = (kx == 2 && ky == 2) || (kx == 1 && ky == 8) || (kx == 8 && ky == 1);
        // Pairs without a packed form must give the plain result in either tier, hence the plain
        // expectation as the default.
        DibPtr packed = CloneDib(*plain);
        if (packedPair)
            packed = Filled(*out, count, rows, bytes.channels,
                            [&](int x, int y, int k) { return Packed(bytes, kx, ky, mode, x, y, k); });
        // Tiers are tried in ascending order, so the first one above the processor's ends the
        // loop. The limit object is made anew for each pass and holds for that pass only.
        for (const PackedTier tier : {PackedTier::kPlain, PackedTier::kSse2}) {
            if (tier > ProcessorTier())
                break;
            const LimitPackedPaths limit(tier);
            DibPtr copy = CloneDib(*out);
            EXPECT_TRUE(Reduce<T>(*copy, *in, z, kx, ky, mode)) << TierName(tier);
            EXPECT_TRUE(SameBytes(*copy, tier == PackedTier::kPlain ? *plain : *packed)) << TierName(tier);
        }
        // Checks the two models against each other: lowest and highest must not depend on the form
        // used.
        if (mode == 1 || mode == 2) {
            EXPECT_TRUE(SameBytes(*plain, *packed));
        }
    }
}

TEST(Downscale, GreyAndColourRulesAndPackedForms)
{
    GreyCases<unsigned char>(8);
    GreyCases<Rgb<unsigned char>>(24);
}

// Whole factors outside the packed pairs, the skew estimate's 4 x 4 among
// them, on larger zones of seeded pages: every mode by the plain rule.
TEST(Downscale, WholeFactorsOnSeededPages)
{
    Random random(5314);
    // None of these is a packed pair, so the plain rule is expected without limiting the tier.
    const int pairs[][2] = {{4, 4}, {3, 3}, {4, 2}, {8, 3}, {1, 3}, {7, 5}, {16, 16}, {2, 61}};
    for (const int bits : {8, 24})
        for (const auto& pair : pairs) {
            const int kx = pair[0], ky = pair[1];
            DibPtr in = RandomDib(random, 203, 131, bits, kx % 2 == 0);
            // The zone is 198 x 127, which most of these factors do not divide. At 7 x 5 it yields
            // 28 x 25 cells and leaves 2 columns and 2 rows that must not influence the output.
            const tagRect32 zone{3, 2, 3 + 197, 2 + 126};
            const ZoneBytes bytes = Read(*in, zone);
            const int count = bytes.width / kx, rows = bytes.height / ky;
            for (int mode = 0; mode < 4; ++mode) {
                DibPtr out = RandomDib(random, count + 1, rows + 1, bits, mode % 2 == 0);
                const DibPtr want = Filled(*out, count, rows, bytes.channels, [&](int x, int y, int k) {
                    return Plain(Stats(bytes, x * kx, y * ky, kx, ky, k), mode);
                });
                EXPECT_TRUE(bits == 8 ? Reduce<unsigned char>(*out, *in, zone, kx, ky, mode)
                                      : Reduce<Rgb<unsigned char>>(*out, *in, zone, kx, ky, mode));
                EXPECT_TRUE(SameBytes(*out, *want)) << bits << " bits, " << kx << " x " << ky << ", mode " << mode;
            }
        }
}

// The packed model on every zone width from 1 to 70 of the three pairs.
TEST(Downscale, PackedFormsOnEveryWidth)
{
    // The expectation below is the packed model alone, which the plain paths do not meet where
    // rounding or ties differ.
    if (ProcessorTier() == PackedTier::kPlain)
        GTEST_SKIP() << "no packed paths on this processor";
    Random random(4970);
    const int pairs[][2] = {{2, 2}, {1, 8}, {8, 1}};
    for (const int bits : {8, 24})
        for (int width = 1; width <= 70; ++width)
            for (const auto& pair : pairs) {
                const int kx = pair[0], ky = pair[1];
                // Narrower than one cell means no output column, and a bitmap of width 0 cannot be
                // made for the result.
                if (width < kx)
                    continue;
                // Exactly one cell high, so each run has one output row and the width alone
                // decides between stretch and tail.
                DibPtr in = RandomDib(random, width, ky, bits, width % 2 == 0);
                const ZoneBytes bytes = Read(*in, tagRect32{0, 0, width - 1, ky - 1});
                const int count = width / kx;
                for (int mode = 0; mode < 4; ++mode) {
                    DibPtr out = MakeDib(count, 1, bits);
                    const DibPtr want = Filled(*out, count, 1, bytes.channels, [&](int x, int y, int k) {
                        return Packed(bytes, kx, ky, mode, x, y, k);
                    });
                    const bool done = bits == 8 ? GreyDownscale(Bmp<unsigned char>(out.get()),
                                                                Bmp<unsigned char>(in.get()), kx, ky, mode)
                                                : RgbDownscale(Bmp<Rgb<unsigned char>>(out.get()),
                                                               Bmp<Rgb<unsigned char>>(in.get()), kx, ky, mode);
                    EXPECT_TRUE(done);
                    EXPECT_TRUE(SameBytes(*out, *want))
                        << bits << " bits, width " << width << ", " << kx << " x " << ky << ", mode " << mode;
                }
            }
}

// 1-bit zones at every bit offset: cells from the zone's left edge.
TEST(Downscale, BitRulesFromTheZoneEdge)
{
    Random random(1131);
    for (int round = 0; round < 40; ++round) {
        // Factors up to 19 make cells that span up to four bytes of a row once the offset is
        // added.
        const int kx = RandomInt(random, 1, 19), ky = RandomInt(random, 1, 4), mode = round % 4;
        const int width = RandomInt(random, kx, 90), height = RandomInt(random, ky, 12);
        // Offsets 0 to 9 include all eight positions within a byte. Cells are counted from this
        // edge, so they need not line up with bytes.
        const int left = RandomInt(random, 0, 9), top = RandomInt(random, 0, 2);
        DibPtr in = RandomDib(random, left + width + 2, top + height, 1, round % 2 == 0);
        const tagRect32 zone{left, top, left + width - 1, top + height - 1};
        const ZoneBytes bytes = Read(*in, zone);
        const int count = width / kx, rows = height / ky;
        SCOPED_TRACE(testing::Message() << kx << " x " << ky << ", mode " << mode << ", zone " << width << " x "
                                        << height << " at " << left);
        Bmp<BitPixel> from(in.get());
        from.SetZone(&zone);
        if (mode == 0) {
            DibPtr out = RandomDib(random, count + 3, rows + 1, 8, true);
            const DibPtr want = Filled(*out, count, rows, 1, [&](int x, int y, int) {
                const CellStats s = Stats(bytes, x * kx, y * ky, kx, ky, 0);
                // The share of white pixels scaled to 0..255 and rounded to nearest: 1 of 4 gives
                // (255 + 2) / 4 = 64.
                return (s.sum * 255 + s.n / 2) / s.n;
            });
            ExpectTwins(*out, *want, true, [&](DibInfo& d) {
                return BwDownscaleToGrey(Bmp<unsigned char>(&d), from, kx, ky, 0);
            });
            continue;
        }
        // The result can be written up to the next multiple of 8, at most 7 columns past count. 9
        // spare columns keep that inside the row and leave some pixels that must stay unchanged.
        DibPtr out = RandomDib(random, count + 9, rows + 1, 1, false);
        // Whole bytes are rewritten: the spare bits of the last one end up 1
        // in modes 1 and 3 and 0 in mode 2.
        DibPtr want = CloneDib(*out);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < (count + 7) / 8 * 8; ++x) {
                // This starting value is what the spare bits receive. With 5 outputs in mode 1,
                // pixels 5 to 7 become 1 and pixel 8 onward keeps its old value.
                bool white = mode != 2;
                if (x < count) {
                    const CellStats s = Stats(bytes, x * kx, y * ky, kx, ky, 0);
                    // Mode 1 needs all pixels white, mode 2 any, mode 3 at least half rounded up:
                    // 2 of 4, 5 of 9. An even split is therefore white.
                    white = mode == 1 ? s.sum == s.n : mode == 2 ? s.sum > 0 : s.sum >= (s.n + 1) / 2;
                }
                SetPixel(*want, x, y, white ? 1 : 0);
            }
        ExpectTwins(*out, *want, true,
                    [&](DibInfo& d) { return BwDownscale(Bmp<BitPixel>(&d), from, kx, ky, mode); });
    }
}

// 2 x 2 on zones that start on a byte: whole steps of 64 cells and the rest.
TEST(Downscale, BitPairsOnWholeBytes)
{
    Random random(22);
    // 128 columns make exactly one step of 64 cells, 127 make 63 and stay below it, 129 add a
    // column that belongs to no cell. 300 gives two steps and 22 cells, 520 four steps and 4.
    for (const int width : {2, 127, 128, 129, 300, 520}) {
        for (int mode = 1; mode <= 3; ++mode) {
            DibPtr in = RandomDib(random, width + 16, 7, 1, mode == 2);
            // Left edge 8 is the second byte of the row. Rows 1 to 6 make three output rows, and
            // the destination's fourth must stay as it was.
            const tagRect32 zone{8, 1, 8 + width - 1, 6};
            const ZoneBytes bytes = Read(*in, zone);
            const int count = width / 2;
            DibPtr out = RandomDib(random, count + 20, 4, 1, false);
            DibPtr want = CloneDib(*out);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < (count + 7) / 8 * 8; ++x) {
                    bool white = mode != 2;
                    if (x < count) {
                        const CellStats s = Stats(bytes, 2 * x, 2 * y, 2, 2, 0);
                        white = mode == 1 ? s.sum == 4 : mode == 2 ? s.sum > 0 : s.sum >= 2;
                    }
                    SetPixel(*want, x, y, white ? 1 : 0);
                }
            Bmp<BitPixel> from(in.get());
            from.SetZone(&zone);
            ExpectTwins(*out, *want, true,
                        [&](DibInfo& d) { return BwDownscale(Bmp<BitPixel>(&d), from, 2, 2, mode); });
        }
    }
}

// One-row or one-cell fixtures: (source levels by rows, factors, mode,
// expected output row).
TEST(Downscale, PlainCases)
{
    struct Case {
        const char* what;
        int width;
        std::vector<int> pixels; // row by row
        int kx, ky, mode;
        std::vector<int> want;   // the first output row
    };
    // The nearest-extreme case 10 10 10 250 has mean (280 + 2) / 4 = 70, which is 60 from the low
    // end and 180 from the high, so 10 wins. In the last case 10 / 3 leaves three cells, and the
    // 255 in column 9 would show if it were read into the third.
    const Case cases[] = {
        {"2 x 2 mean of 0 0 0 1", 2, {0, 0, 0, 1}, 2, 2, 0, {0}},
        {"2 x 2 mean of 1 1 1 2", 2, {1, 1, 1, 2}, 2, 2, 0, {1}},
        {"3 x 1 nearest extreme, a tie", 3, {0, 100, 200}, 3, 1, 3, {200}},
        {"2 x 2 nearest extreme", 2, {10, 10, 10, 250}, 2, 2, 3, {10}},
        {"1 x 1 copies in mode 3", 3, {7, 0, 255}, 1, 1, 3, {7, 0, 255}},
        {"10 wide by 3: column 9 takes no part", 10, {0, 0, 0, 3, 3, 3, 6, 6, 6, 255}, 3, 1, 2, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int height = static_cast<int>(c.pixels.size()) / c.width;
        DibPtr in = MakeDib(c.width, height, 8);
        for (size_t i = 0; i < c.pixels.size(); ++i)
            SetPixel(*in, static_cast<int>(i) % c.width, static_cast<int>(i) / c.width, c.pixels[i]);
        DibPtr out = MakeDib(c.width / c.kx + 1, 1, 8);
        // A marker one column past the result; it must survive the call.
        SetPixel(*out, c.width / c.kx, 0, 99);
        // Keeps to the plain rule for as long as it lives. The packed 2 x 2 form could round the
        // means in the table differently.
        const ForcePlainPaths plain;
        ASSERT_TRUE(GreyDownscale(Bmp<unsigned char>(out.get()), Bmp<unsigned char>(in.get()), c.kx, c.ky, c.mode));
        for (size_t x = 0; x < c.want.size(); ++x)
            EXPECT_EQ(GetPixel(*out, static_cast<int>(x), 0), uint32_t(c.want[x])) << x;
        EXPECT_EQ(GetPixel(*out, c.width / c.kx, 0), 99u);
    }

    // 1-bit cells: (bits of the zone, kx x ky, mode, output level or bit).
    struct BitCase {
        const char* what;
        std::vector<uint8_t> bytes; // one row of 16 pixels, or two rows of 8
        int width, kx, ky, mode, want;
    };
    // Grey results follow (whites * 255 + n / 2) / n: three of four give 767 / 4 = 191, and
    // fifteen of sixteen give 3833 / 16 = 239. 0xFB has a single 0 bit, which is enough to make
    // the cell black in mode 1.
    const BitCase bitCases[] = {
        {"two white of four: white", {0x80, 0x40}, 8, 2, 2, 3, 1},
        {"one white of four: black", {0x80, 0x00}, 8, 2, 2, 3, 0},
        {"one white of four as grey", {0x80, 0x00}, 8, 2, 2, 0, 64},
        {"three white of four as grey", {0xC0, 0x40}, 8, 2, 2, 0, 191},
        {"four white of four as grey", {0xC0, 0xC0}, 8, 2, 2, 0, 255},
        {"16 x 1, one black in the second byte", {0xFF, 0xFB}, 16, 16, 1, 1, 0},
        {"16 x 1 as grey counts all sixteen", {0xFF, 0xFB}, 16, 16, 1, 0, 239},
    };
    for (const BitCase& c : bitCases) {
        SCOPED_TRACE(c.what);
        const int height = c.width == 16 ? 1 : 2;
        DibPtr in = MakeDib(c.width, height, 1);
        // Copied row by row because the table's rows are packed tightly, one byte each for 8
        // pixels, while a bitmap's rows are padded to 4 bytes.
        for (int y = 0; y < height; ++y)
            std::memcpy(PixelByte(*in, 0, y), c.bytes.data() + y * (c.width / 8), static_cast<size_t>(c.width / 8));
        DibPtr out = MakeDib(8, 1, c.mode == 0 ? 8 : 1);
        const Bmp<BitPixel> from(in.get());
        ASSERT_TRUE(c.mode == 0 ? BwDownscaleToGrey(Bmp<unsigned char>(out.get()), from, c.kx, c.ky, 0)
                                : BwDownscale(Bmp<BitPixel>(out.get()), from, c.kx, c.ky, c.mode));
        EXPECT_EQ(GetPixel(*out, 0, 0), uint32_t(c.want));
    }
    // 3 x 3 needs five white.
    for (const int whites : {4, 5}) {
        // Whites fill the 3 x 3 cell from its top left, row by row. The threshold is (9 + 1) / 2 =
        // 5, so 4 stay black.
        DibPtr in = MakeDib(8, 3, 1);
        for (int i = 0; i < whites; ++i)
            SetPixel(*in, i % 3, i / 3, 1);
        DibPtr out = MakeDib(8, 1, 1);
        ASSERT_TRUE(BwDownscale(Bmp<BitPixel>(out.get()), Bmp<BitPixel>(in.get()), 3, 3, 3));
        EXPECT_EQ(GetPixel(*out, 0, 0), whites == 5 ? 1u : 0u);
    }
}

TEST(Downscale, RealFactors)
{
    // 1.5 over 10 columns: edges 0 2 3 5 6 8 9, widths 2 1 2 1 2 1.
    DibPtr in = MakeDib(10, 1, 8);
    for (int x = 0; x < 10; ++x)
        SetPixel(*in, x, 0, 10 * x);
    // Edges are multiples of 1.5 rounded with halves up: 1.5 to 2, 4.5 to 5, 7.5 to 8. 10 / 1.5
    // allows six cells, column 9 belongs to none, and the seventh output pixel is a marker that
    // must keep its 99.
    DibPtr out = MakeDib(7, 1, 8);
    SetPixel(*out, 6, 0, 99);
    ASSERT_TRUE(GreyDownscaleReal(Bmp<unsigned char>(out.get()), Bmp<unsigned char>(in.get()), 1.5, 1.0, 0));
    const int want[] = {5, 20, 35, 50, 65, 80, 99}; // (0+10+1)/2, 20, (30+40+1)/2, ...
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(GetPixel(*out, x, 0), uint32_t(want[x])) << x;

    // The same cells over white and black pixels.
    DibPtr bits = MakeDib(10, 2, 1);
    *PixelByte(*bits, 0, 0) = 0xA0; // white at 0 and 2
    *PixelByte(*bits, 0, 1) = 0xA0;
    DibPtr grey = MakeDib(6, 1, 8);
    ASSERT_TRUE(BwDownscaleToGreyReal(Bmp<unsigned char>(grey.get()), Bmp<BitPixel>(bits.get()), 1.5, 2.0, 0));
    // Cell 0 covers columns 0 and 1 in both rows, two white of four: (510 + 2) / 4 = 128. Cell 1
    // is column 2 alone, white in both rows.
    EXPECT_EQ(GetPixel(*grey, 0, 0), 128u); // 2 of 4
    EXPECT_EQ(GetPixel(*grey, 1, 0), 255u); // 2 of 2
    EXPECT_EQ(GetPixel(*grey, 2, 0), 0u);

    // Refusals, nothing written: factors below 1 (cells of width 0), a zone
    // smaller than one cell, mode 1, a destination too small.
    struct Refusal {
        double cx, cy;
        int mode;
        int outWidth;
    };
    // Each row breaks one condition. 10.5 exceeds the 10 source columns, and 1.5 needs six output
    // columns where only 5 exist.
    const Refusal refusals[] = {{0.5, 1.0, 0, 20}, {1.0, 0.99, 0, 20}, {0.0, 1.0, 0, 20}, {-2.0, 1.0, 0, 20},
                                {10.5, 1.0, 0, 20}, {1.0, 1.0, 1, 20},  {1.5, 1.0, 0, 5}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(testing::Message() << r.cx << " x " << r.cy << " mode " << r.mode);
        DibPtr target = MakeDib(r.outWidth, 2, 8);
        std::memset(PixelByte(*target, 0, 0), 77, static_cast<size_t>(r.outWidth));
        const DibPtr before = CloneDib(*target);
        EXPECT_FALSE(GreyDownscaleReal(Bmp<unsigned char>(target.get()), Bmp<unsigned char>(in.get()), r.cx, r.cy,
                                       r.mode));
        // The 1-bit source has two rows, so a height factor of 1.0 is replaced by 2.0 to make them
        // one cell. Other height factors pass through, since they are what is being refused.
        EXPECT_FALSE(BwDownscaleToGreyReal(Bmp<unsigned char>(target.get()), Bmp<BitPixel>(bits.get()), r.cx,
                                           r.cy == 1.0 ? 2.0 : r.cy, r.mode));
        EXPECT_TRUE(SameBytes(*target, *before));
    }
}

TEST(Downscale, WholeFactorRefusals)
{
    Random random(3);
    DibPtr in = RandomDib(random, 20, 7, 8, false);
    DibPtr bits = RandomDib(random, 20, 7, 1, false);
    struct Case {
        const char* what;
        int kx, ky, mode, outWidth;
        bool result;
    };
    // A zone narrower than kx is not an error with whole factors: it has no cells, so the call
    // succeeds and writes nothing. The real-factor workers refuse the same situation. The short
    // destination has 9 columns where 20 / 2 = 10 are needed.
    const Case cases[] = {
        {"kx 0", 0, 1, 0, 30, false},          {"ky negative", 2, -1, 0, 30, false},
        {"mode 4", 2, 2, 4, 30, false},        {"one column short", 2, 2, 0, 9, false},
        {"zone narrower than kx", 21, 1, 1, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibPtr target = RandomDib(random, c.outWidth, 7, 8, false);
        DibPtr targetBits = RandomDib(random, c.outWidth, 7, 1, false);
        const DibPtr before = CloneDib(*target), beforeBits = CloneDib(*targetBits);
        for (const PackedTier tier : {PackedTier::kPlain, PackedTier::kSse2}) {
            const LimitPackedPaths limit(tier);
            EXPECT_EQ(GreyDownscale(Bmp<unsigned char>(target.get()), Bmp<unsigned char>(in.get()), c.kx, c.ky,
                                    c.mode),
                      c.result);
        }
        // BwDownscale refuses mode 0 by itself, so mode 1 stands in for it; otherwise a false
        // result would not show that the factor or the width was the cause.
        EXPECT_EQ(BwDownscale(Bmp<BitPixel>(targetBits.get()), Bmp<BitPixel>(bits.get()), c.kx, c.ky,
                              c.mode == 0 ? 1 : c.mode),
                  c.result);
        // Holds for the accepted case as well, since it has no output cells.
        EXPECT_TRUE(SameBytes(*target, *before));
        EXPECT_TRUE(SameBytes(*targetBits, *beforeBits));
    }
    // Each worker serves its own modes only.
    DibPtr grey = MakeDib(10, 4, 8), bw = MakeDib(10, 4, 1);
    EXPECT_FALSE(BwDownscale(Bmp<BitPixel>(bw.get()), Bmp<BitPixel>(bits.get()), 2, 2, 0));
    EXPECT_FALSE(BwDownscaleToGrey(Bmp<unsigned char>(grey.get()), Bmp<BitPixel>(bits.get()), 2, 2, 1));
}

// The packed forms' own cases: (zone width, cell values, where the cell lies).
TEST(Downscale, PackedCases)
{
    if (ProcessorTier() == PackedTier::kPlain)
        GTEST_SKIP() << "no packed paths on this processor";
    struct Case {
        const char* what;
        int width, kx, ky, mode;
        std::vector<int> cell; // row by row, placed at output column `column`
        int column;
        int want;
    };
    // At 2 x 2 the stretch ends at output 4 * (width / 8): 8 for width 16, 4 for width 12, 0 for
    // width 7. The cell 1 1 over 1 2 averages to 1 and 2 by columns, then to 2; in the tail (5 +
    // 2) / 4 gives 1. Ties have their own limit, 8 outputs for both 16 and 18 columns, so output 8
    // of the wider zone takes 200.
    const Case cases[] = {
        {"2 x 2 mean 0 0 / 0 1 in the stretch", 16, 2, 2, 0, {0, 0, 0, 1}, 1, 1},
        {"2 x 2 mean 1 1 / 1 2 in the stretch", 16, 2, 2, 0, {1, 1, 1, 2}, 3, 2},
        {"2 x 2 mean 0 0 / 0 1 in the tail", 12, 2, 2, 0, {0, 0, 0, 1}, 5, 0},
        {"2 x 2 mean 1 1 / 1 2 in the tail", 12, 2, 2, 0, {1, 1, 1, 2}, 4, 1},
        {"2 x 2 mean, zone 7 wide: all tail", 7, 2, 2, 0, {0, 0, 0, 1}, 0, 0},
        {"1 x 8 mean of seven 0 and a 1", 8, 1, 8, 0, {0, 0, 0, 0, 0, 0, 0, 1}, 3, 1},
        {"2 x 2 extreme tie in the stretch", 16, 2, 2, 3, {0, 0, 200, 200}, 2, 0},
        {"2 x 2 extreme tie in the tail", 18, 2, 2, 3, {0, 0, 200, 200}, 8, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibPtr in = MakeDib(c.width, c.ky, 8);
        for (int y = 0; y < c.ky; ++y)
            for (int x = 0; x < c.kx; ++x)
                SetPixel(*in, c.column * c.kx + x, y, c.cell[static_cast<size_t>(y * c.kx + x)]);
        DibPtr out = MakeDib(c.width / c.kx, 1, 8);
        ASSERT_TRUE(GreyDownscale(Bmp<unsigned char>(out.get()), Bmp<unsigned char>(in.get()), c.kx, c.ky, c.mode));
        EXPECT_EQ(GetPixel(*out, c.column, 0), uint32_t(c.want));
    }
    // Colour 8 x 1 over 40 pixels: pixels 0..3 the tree, 4 the exact mean.
    // Colour 1 x 8 over 3 pixels: pixel 2 exact, 0 and 1 the tree.
    struct ColourCase {
        int width, kx, ky, pixel;
        bool tree;
    };
    for (const ColourCase& c : {ColourCase{40, 8, 1, 3, true}, ColourCase{40, 8, 1, 4, false},
                                ColourCase{3, 1, 8, 1, true}, ColourCase{3, 1, 8, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.kx << " x " << c.ky << ", pixel " << c.pixel);
        DibPtr in = MakeDib(c.width, c.ky, 24);
        // One 1 among seven 0 in every channel: the tree gives 1, the mean 0.
        const int last = c.kx == 8 ? 8 * c.pixel + 7 : c.pixel;
        // The 1 goes into the last pixel of the cell. It rounds up at all three levels of the tree
        // and reaches the output as 1, whereas the exact mean is (1 + 4) / 8 = 0.
        SetPixel(*in, last, c.ky - 1, 0x010101);
        DibPtr out = MakeDib(c.width / c.kx, 1, 24);
        ASSERT_TRUE(RgbDownscale(Bmp<Rgb<unsigned char>>(out.get()), Bmp<Rgb<unsigned char>>(in.get()), c.kx, c.ky,
                                 0));
        EXPECT_EQ(GetPixel(*out, c.pixel, 0), c.tree ? 0x010101u : 0u);
    }
}

// Leptonica's ON pixel is our black: its rank reduction of the inverted
// truth, levels 1, 4 and 3, is our modes 1, 2 and 3 inverted.
TEST(Downscale, A4PageAgainstLeptonicaAndOpenCv)
{
    const DibInfo& truth = TruthPage();
    const int width = truth.Width(), height = truth.Height();
    PIX* ink = PixOfDib(truth);
    pixInvert(ink, ink);
    // The level is how many of the four pixels must be ON, here black, for an ON result. Level 1
    // turns black on any black pixel, so white needs all four white (mode 1). Level 4 needs four
    // blacks, so one white suffices (mode 2). Level 3 needs three blacks, so two whites suffice
    // (mode 3).
    for (const auto& [mode, level] : {std::pair{1, 1}, std::pair{2, 4}, std::pair{3, 3}}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        DibPtr out = MakeDib(width / 2, height / 2, 1);
        ASSERT_TRUE(BwDownscale(Bmp<BitPixel>(out.get()), Bmp<BitPixel>(const_cast<DibInfo*>(&truth)), 2, 2, mode));
        PIX* want = pixReduceRankBinary2(ink, level, nullptr);
        // Brings the result back to our polarity before comparing.
        pixInvert(want, want);
        EXPECT_TRUE(SamePixels(want, *out));
        pixDestroy(&want);
    }
    pixDestroy(&ink);

    const DibInfo& grey = GreyPage();
    PIX* pixGrey = PixOfDib(grey);
    for (const auto& [mode, choose] : {std::pair{1, L_CHOOSE_MIN}, std::pair{2, L_CHOOSE_MAX}}) {
        DibPtr out = MakeDib(grey.Width() / 2, grey.Height() / 2, 8);
        ASSERT_TRUE(GreyDownscale(Bmp<unsigned char>(out.get()), Bmp<unsigned char>(const_cast<DibInfo*>(&grey)),
                                  2, 2, mode));
        PIX* want = pixScaleGrayMinMax(pixGrey, 2, 2, choose);
        EXPECT_TRUE(SamePixels(want, *out)) << "mode " << mode;
        pixDestroy(&want);
    }
    pixDestroy(&pixGrey);

    // The mean, packed or plain, within 1 of OpenCV's area resampling.
    cv::Mat area;
    cv::resize(MatOfDib(grey), area, cv::Size(grey.Width() / 2, grey.Height() / 2), 0, 0, cv::INTER_AREA);
    // Both tiers are held to the same bound, because their rounding differs.
    for (const PackedTier tier : {PackedTier::kPlain, PackedTier::kSse2}) {
        const LimitPackedPaths limit(tier);
        DibPtr out = MakeDib(grey.Width() / 2, -(grey.Height() / 2), 8);
        ASSERT_TRUE(GreyDownscale(Bmp<unsigned char>(out.get()), Bmp<unsigned char>(const_cast<DibInfo*>(&grey)),
                                  2, 2, 0));
        cv::Mat difference;
        cv::absdiff(MatOfDib(*out), area, difference);
        double worst = 0;
        cv::minMaxLoc(difference, nullptr, &worst);
        // Equality would be too strict for the tree: 0 0 over 1 3 has a mean of exactly 1, but two
        // roundings up make it 2.
        EXPECT_LE(worst, 1.0) << TierName(tier);
    }
}

} // namespace
