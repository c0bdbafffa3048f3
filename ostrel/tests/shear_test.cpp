// Row and column shears on ramps whose blends can be read off, in place and
// into larger outputs, the packed and plain blends, and the rotations built
// on them.

#include "analysis/packed_paths.h"
#include "analysis/rotation.h"
#include "analysis/shear.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace ostrel_testing;

constexpr int kFill = 255;

// Pixel (x, y) = 10 (x + 1) + 100 y on a grey zone.
DibPtr Ramp(int width, int height)
{
    DibPtr dib = MakeDib(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, 10 * (x + 1) + 100 * y % 150);
    return dib;
}

std::vector<std::vector<int>> Rows(const DibInfo& dib)
{
    std::vector<std::vector<int>> rows(dib.Height(), std::vector<int>(dib.Width()));
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            rows[y][x] = static_cast<int>(GetPixel(dib, x, y));
    return rows;
}

TEST(DibSkew, RowShearReadsEachRowFurtherAlongAboveTheCentre)
{
    using R = std::vector<std::vector<int>>;
    struct Case {
        const char* name;
        int outHeight; // 0: created of the zone's size
        double t;
        R rows;
    };
    // Rows of the 5 x 4 ramp: 10 20 30 40 50, 110 120 ..., 60 70 ..., 10 20 ...
    // (100 y taken modulo 150 keeps the levels in range).
    const Case cases[] = {
        // t = 0: every pixel but the last of each row, which needs a neighbour.
        {"t = 0", 0, 0, R{{10, 20, 30, 40, kFill}, {110, 120, 130, 140, kFill}, {60, 70, 80, 90, kFill},
                          {10, 20, 30, 40, kFill}}},
        // Row 0 reads at k + 1, row 1 at k + 0.5, row 2 at k, row 3 at k - 0.5.
        {"t = 0.5", 0, 0.5, R{{20, 30, 40, kFill, kFill}, {115, 125, 135, 145, kFill}, {60, 70, 80, 90, kFill},
                              {kFill, 15, 25, 35, 45}}},
        // Two rows higher: the band starts at row 1 and every row reads one
        // pixel further left.
        {"two rows more", 6, 0, R{{kFill, kFill, kFill, kFill, kFill}, {kFill, 10, 20, 30, 40},
                                  {kFill, 110, 120, 130, 140}, {kFill, 60, 70, 80, 90}, {kFill, 10, 20, 30, 40},
                                  {kFill, kFill, kFill, kFill, kFill}}},
    };
    unsigned char fill[1] = {kFill};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr in = Ramp(5, 4);
        DibPtr given = c.outHeight ? MakeDib(5, c.outHeight, 8) : nullptr;
        DibInfo* out = given.get();
        ASSERT_TRUE(DibSkew(out, in.get(), c.t, false, fill, nullptr));
        EXPECT_EQ(Rows(*out), c.rows);
        if (!given)
            DibFree(out);
    }
}

TEST(DibSkew, ColumnShearInPlace)
{
    // Column 0 reads 1.5 rows further down, column 1 0.5 down, column 2 0.5
    // up; pixels without two source rows get the fill.
    DibPtr dib = GreyFromLevels(3, 3, [](int x, int y) { return 10 * y + x; });
    unsigned char fill[1] = {kFill};
    DibInfo* out = dib.get();
    ASSERT_TRUE(DibSkew(out, out, 1, true, fill, nullptr));
    EXPECT_EQ(out, dib.get());
    const std::vector<std::vector<int>> expected{{15, 6, kFill}, {kFill, 16, 7}, {kFill, kFill, 17}};
    EXPECT_EQ(Rows(*dib), expected);
    // t = 0: every row but the last.
    DibPtr ramp = Ramp(3, 3);
    DibInfo* same = ramp.get();
    ASSERT_TRUE(DibSkew(same, same, 0, true, fill, nullptr));
    EXPECT_EQ(Rows(*ramp), (std::vector<std::vector<int>>{{10, 20, 30}, {110, 120, 130}, {kFill, kFill, kFill}}));
}

TEST(DibSkew, ColourFillKeepsItsByteOrder)
{
    Random random(31);
    DibPtr in = RandomDib(random, 6, 4, 24, false);
    unsigned char fill[3] = {10, 20, 30};
    DibPtr wide = MakeDib(9, 6, 24);
    DibInfo* out = wide.get();
    ASSERT_TRUE(DibSkew(out, in.get(), 0.25, true, fill, nullptr));
    const uint32_t colour = 10u | 20u << 8 | 30u << 16; // blue, green, red
    EXPECT_EQ(GetPixel(*wide, 0, 0), colour);  // left of the centred columns
    EXPECT_EQ(GetPixel(*wide, 8, 5), colour);  // right of them
    EXPECT_EQ(GetPixel(*wide, 2, 5), colour);  // below a column moved up
    EXPECT_NE(GetPixel(*wide, 4, 2), colour);  // in the middle
}

TEST(DibSkew, Refusals)
{
    DibPtr grey = Ramp(6, 4), colour = MakeDib(6, 4, 24), bits = MakeDib(6, 4, 1), small = MakeDib(5, 4, 8);
    unsigned char fill[3] = {1, 2, 3};
    DibInfo* out = nullptr;
    EXPECT_FALSE(DibSkew(out, grey.get(), 0.1, false, nullptr, nullptr));
    EXPECT_FALSE(DibSkew(out, bits.get(), 0.1, false, fill, nullptr));
    tagRect32 reversed{4, 0, 1, 3};
    EXPECT_FALSE(DibSkew(out, grey.get(), 0.1, false, fill, &reversed));
    EXPECT_EQ(out, nullptr);
    out = small.get();
    EXPECT_FALSE(DibSkew(out, grey.get(), 0.1, false, fill, nullptr));
    out = colour.get();
    EXPECT_FALSE(DibSkew(out, grey.get(), 0.1, false, fill, nullptr)); // another depth
    EXPECT_FALSE(DibRotate3Skew(out, grey.get(), 0.3, nullptr, nullptr));
    out = nullptr;
    EXPECT_FALSE(DibRotate3Skew(out, bits.get(), 0.0, fill, nullptr));
    EXPECT_EQ(out, nullptr);
}

TEST(DibSkew, FactorsBeyondAnyOffsetFillEverything)
{
    unsigned char fill[1] = {kFill};
    for (const double t : {1e300, -1e300})
        for (const bool vertical : {false, true}) {
            DibPtr in = Ramp(5, 5); // odd sides: no row or column sits on the centre line
            DibInfo* out = nullptr;
            ASSERT_TRUE(DibSkew(out, in.get(), t, vertical, fill, nullptr)) << t;
            const std::vector<std::vector<int>> white(5, std::vector<int>(5, kFill));
            EXPECT_EQ(Rows(*out), white) << t << (vertical ? " down" : " across");
            DibFree(out);
        }
}

TEST(Shear, PackedAndPlainBlendsAgree)
{
    Random random(32);
    for (int count = 1; count <= 70; ++count) {
        std::vector<uint8_t> a(count), b(count), plain(count), packed(count);
        std::vector<uint16_t> weights(count);
        for (int i = 0; i < count; ++i) {
            a[i] = static_cast<uint8_t>(RandomInt(random, 0, 255));
            b[i] = static_cast<uint8_t>(RandomInt(random, 0, 255));
            weights[i] = static_cast<uint16_t>(RandomInt(random, 0, 256));
        }
        for (const int weight : {0, 1, 128, 255, 256, RandomInt(random, 0, 256)}) {
            BlendRunPlain(plain.data(), a.data(), b.data(), weight, count);
            BlendRunPacked(packed.data(), a.data(), b.data(), weight, count);
            ASSERT_EQ(plain, packed) << count << " at " << weight;
        }
        BlendEachPlain(plain.data(), a.data(), b.data(), weights.data(), count);
        BlendEachPacked(packed.data(), a.data(), b.data(), weights.data(), count);
        ASSERT_EQ(plain, packed) << count;
    }
}

TEST(Shear, PackedAndPlainRotationsAgree)
{
    Random random(33);
    for (const int bits : {8, 24})
        for (const double angle : {0.3, -0.05, 1.2}) {
            DibPtr in = RandomDib(random, RandomInt(random, 1, 70), RandomInt(random, 1, 40), bits, false);
            unsigned char fill[3] = {7, 8, 9};
            DibInfo* packed = nullptr;
            DibInfo* plain = nullptr;
            ASSERT_TRUE(DibRotateAccurate(packed, in.get(), angle, fill, 0, nullptr));
            {
                ForcePlainPaths forced;
                ASSERT_TRUE(DibRotateAccurate(plain, in.get(), angle, fill, 0, nullptr));
            }
            EXPECT_TRUE(SamePixels(*packed, *plain)) << bits << " bits at " << angle;
            DibFree(packed);
            DibFree(plain);
        }
}

// The factor is -tan(angle / 2) for both signs: the series below 0.01 either
// way, where (cos - 1) / sin loses its digits, and that quotient beyond.
TEST(Rotation, ShearFactorUsesTheSeriesOnlyWhereTheAngleIsSmall)
{
    for (const double angle : {0.005, -0.005, 0.0099, -0.0099, 0.01, -0.01, 0.5, -0.5, -1.0471975511965976, 0.785398})
        EXPECT_NEAR(RotationShearFactor(angle), -std::tan(angle / 2), 1e-12) << angle;
    for (const double small : {0.005, -0.005})
        EXPECT_DOUBLE_EQ(RotationShearFactor(small), -small / 2 - small * small * small / 24);
    for (const double large : {0.5, -0.5})
        EXPECT_DOUBLE_EQ(RotationShearFactor(large), (std::cos(large) - 1) / std::sin(large));
}

TEST(Rotation, AngleZeroCopiesTheZone)
{
    Random random(34);
    for (const int bits : {8, 24}) {
        DibPtr in = RandomDib(random, 20, 15, bits, true);
        tagRect32 zone{3, 2, 12, 9};
        unsigned char fill[3] = {0, 0, 0};
        DibInfo* copy = nullptr;
        DibInfo* rotated = nullptr;
        DibInfo* sheared = nullptr;
        ASSERT_TRUE(DibCopyZone(copy, in.get(), &zone));
        ASSERT_TRUE(DibRotateAccurate(rotated, in.get(), 0.0, fill, 0, &zone));
        ASSERT_TRUE(DibRotate3Skew(sheared, in.get(), 0.0, fill, &zone)); // sin 0: no shear factor
        EXPECT_TRUE(SamePixels(*rotated, *copy));
        EXPECT_TRUE(SamePixels(*sheared, *copy));
        EXPECT_EQ(rotated->biHeight, copy->biHeight);
        DibFree(copy);
        DibFree(rotated);
        DibFree(sheared);
    }
}

// An angle or a shear factor that is not a number, or is infinite, turns
// nothing: each call refuses it and leaves the page it was given as it was,
// rather than filling it (or making a page of fill).
TEST(Rotation, NoAngleLeavesThePage)
{
    using Call = bool (*)(DibInfo*&, DibInfo*, double, unsigned char*, tagRect32*);
    const std::pair<const char*, Call> calls[] = {
        {"DibRotateAccurate", [](DibInfo*& out, DibInfo* in, double angle, unsigned char* fill,
                                 tagRect32* zone) { return DibRotateAccurate(out, in, angle, fill, 0, zone); }},
        {"DibRotate3Skew", DibRotate3Skew},
        {"DibSkew across", [](DibInfo*& out, DibInfo* in, double t, unsigned char* fill,
                              tagRect32* zone) { return DibSkew(out, in, t, false, fill, zone); }},
        {"DibSkew down", [](DibInfo*& out, DibInfo* in, double t, unsigned char* fill,
                            tagRect32* zone) { return DibSkew(out, in, t, true, fill, zone); }},
    };
    const double none[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    Random random(36);
    unsigned char fill[3] = {kFill, kFill, kFill};
    tagRect32 zone{1, 1, 8, 6};
    for (const auto& [name, call] : calls)
        for (const int bits : {8, 24})
            for (const double angle : none)
                for (tagRect32* z : {static_cast<tagRect32*>(nullptr), &zone}) {
                    SCOPED_TRACE(testing::Message()
                                 << name << ", " << bits << " bits, angle " << angle << (z ? ", a zone" : ""));
                    DibPtr in = RandomDib(random, 10, 8, bits, false);
                    DibInfo* made = nullptr;
                    EXPECT_FALSE(call(made, in.get(), angle, fill, z));
                    EXPECT_EQ(made, nullptr);
                    DibPtr page = RandomDib(random, 10, 8, bits, false);
                    const DibPtr before = CloneDib(*page);
                    DibInfo* given = page.get();
                    EXPECT_FALSE(call(given, in.get(), angle, fill, z));
                    EXPECT_EQ(given, page.get());
                    EXPECT_TRUE(SamePixels(*page, *before));
                }
}

TEST(Rotation, OutputsOfTheZoneAndItsRowOrder)
{
    Random random(35);
    DibPtr top = RandomDib(random, 20, 15, 8, true), colour = MakeDib(20, 15, 24);
    unsigned char fill[1] = {255};
    tagRect32 zone{2, 3, 11, 7}, reversed{11, 3, 2, 7};
    DibInfo* out = nullptr;
    ASSERT_TRUE(DibRotateAccurate(out, top.get(), 0.2, fill, 0, &zone));
    EXPECT_EQ(out->Width(), 10);
    EXPECT_EQ(out->biHeight, -5); // top-down like its input
    DibFree(out);
    EXPECT_FALSE(DibRotateAccurate(out, top.get(), 0.2, fill, 0, &reversed));
    out = colour.get();
    EXPECT_FALSE(DibRotateAccurate(out, top.get(), 0.2, fill, 0, &zone)); // another depth
    // The three shears of DibRotate3Skew and of the rotation agree from 0.01 on.
    DibInfo* viaSkew = nullptr;
    DibInfo* accurate = nullptr;
    ASSERT_TRUE(DibRotate3Skew(viaSkew, top.get(), 0.4, fill, &zone));
    ASSERT_TRUE(DibRotateAccurate(accurate, top.get(), 0.4, fill, 0, &zone));
    EXPECT_EQ(Rows(*viaSkew), Rows(*accurate));
    DibFree(viaSkew);
    DibFree(accurate);
}

// A zone reaching outside the bitmap is read as far as the bitmap goes and
// the output keeps the zone's size, `fill` beyond: turned, the part read
// about the output's centre; at angle 0, a copy of the part read alone.
TEST(Rotation, AZoneReachingOutsideTheBitmapIsCutForReadingAndFilledBeyond)
{
    DibPtr page = MakeDib(20, 10, 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            SetPixel(*page, x, y, static_cast<uint32_t>(100 + x));
    unsigned char fill[1] = {kFill};
    tagRect32 right{10, 0, 29, 9}, beyond{25, 0, 30, 9};
    DibInfo* out = nullptr;
    ASSERT_TRUE(DibRotateAccurate(out, page.get(), 0.05, fill, 0, &right));
    ASSERT_EQ(Rows(*out).size(), 10u);
    // Columns 10..19 of the page land on 5..14 of the output, give or take
    // the turn; the output's first and last columns have nothing to read.
    for (const std::vector<int>& row : Rows(*out)) {
        ASSERT_EQ(row.size(), 20u);
        EXPECT_EQ(row.front(), kFill);
        EXPECT_EQ(row.back(), kFill);
    }
    EXPECT_EQ(Rows(*out)[4][9], 114);
    DibFree(out);
    out = nullptr;
    ASSERT_TRUE(DibRotateAccurate(out, page.get(), 0.05, fill, 0, &beyond));
    EXPECT_EQ(Rows(*out), std::vector<std::vector<int>>(10, std::vector<int>(6, kFill)));
    DibFree(out);
    out = nullptr;
    ASSERT_TRUE(DibRotateAccurate(out, page.get(), 0, fill, 0, &right));
    EXPECT_EQ(out->Width(), 10);
    EXPECT_EQ(Rows(*out)[0].front(), 110);
    DibFree(out);
    out = nullptr;
    EXPECT_FALSE(DibRotateAccurate(out, page.get(), 0, fill, 0, &beyond));
}

} // namespace
