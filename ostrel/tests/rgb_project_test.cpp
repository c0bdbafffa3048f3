// Colour projection: the fixed-point axis, corner range and chroma boost on
// small fixtures; the principal axis and the eigen solver against OpenCV's
// solver; the packed rows against the plain ones.

#include "analysis/rgb_project.h"
#include "analysis/step_divider.h"
#include "analysis/symmetric_eigen.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "twins.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using namespace ostrel_testing;

// A colour by its bytes in memory order.
Rgb<unsigned char> Bytes(int b0, int b1, int b2)
{
    // The constructor takes the components in the reverse of memory order, so b0 goes last and is
    // read back as c[0].
    return Rgb<unsigned char>(b2, b1, b0);
}

// Packs a colour into the value form of GetPixel and SetPixel, byte 0 lowest: Bytes(10, 200, 30)
// becomes 0x1EC80A.
uint32_t Pixel(const Rgb<unsigned char>& c)
{
    return c[0] | c[1] << 8 | c[2] << 16;
}

// Sets both zones and makes the call, so the tests can hand over whole bitmaps. The two zones may
// lie at different places but are given the same size by the callers here.
bool Project(DibInfo& out, const tagRect32& outZone, DibInfo& in, const tagRect32& zone,
             const std::optional<Rgb<unsigned char>>& axis, bool signedAxis, int gain)
{
    Bmp<unsigned char> to(&out);
    to.SetZone(&outZone);
    Bmp<Rgb<unsigned char>> from(&in);
    from.SetZone(&zone);
    // An empty optional becomes a null pointer, which stands for no fixed axis; otherwise the
    // pointer refers to the caller's colour for the length of the call.
    return RgbProjectToGrey(to, from, axis ? &*axis : nullptr, signedAxis, gain);
}

TEST(RgbProjectToGrey, FixedAxisCornerRangeAndBoost)
{
    struct Case {
        const char* what;
        Rgb<unsigned char> axis;
        // When set, an axis byte counts as its value less 128: 128 means no share, 255 means +127
        // and 0 means -128. That is how the table gets axes with negative components.
        bool signedAxis;
        int gain;
        Rgb<unsigned char> pixel;
        int want;
    };
    // Axis 255, 255, 255: A = 37837 each, range 0..28945305, step 113512.
    const Rgb<unsigned char> white = Bytes(255, 255, 255);
    // 28945305 / 255 is 113511 and the step is one more, so grey v from 1 to 255 gives v - 1:
    // white 254, and 77 gives 76. Bytes (1, 1, 1) sum to 113511, just short of a step, while (1,
    // 1, 2) reach 151348 and give 1.
    const Case cases[] = {
        {"white on the grey axis", white, false, 0, Bytes(255, 255, 255), 254},
        {"mid grey", white, false, 0, Bytes(128, 128, 128), 127},
        {"black", white, false, 0, Bytes(0, 0, 0), 0},
        {"byte 0 alone", white, false, 0, Bytes(255, 0, 0), 84},
        {"just below the first step", white, false, 0, Bytes(1, 1, 1), 0},
        {"the first step passed", white, false, 0, Bytes(1, 1, 2), 1},
        {"signed axis of byte 0: top", Bytes(255, 128, 128), true, 0, Bytes(255, 9, 200), 254},
        {"signed axis of byte 0: middle", Bytes(255, 128, 128), true, 0, Bytes(128, 0, 0), 127},
        {"negative signed axis: byte 0 black", Bytes(0, 128, 128), true, 0, Bytes(0, 40, 250), 254},
        {"negative signed axis: byte 0 white", Bytes(0, 128, 128), true, 0, Bytes(255, 0, 0), 0},
        // A = (-55943, 34135, 0): the half is added before truncation toward
        // zero, so a rounded -55944 would give 44.
        {"negative component truncated toward zero", Bytes(10, 200, 128), true, 0, Bytes(103, 34, 152), 43},
        {"signed axis, pixel beyond the black-white range", Bytes(255, 0, 128), true, 0, Bytes(255, 0, 0), 255},
        {"signed axis, pixel below the range", Bytes(255, 0, 128), true, 0, Bytes(0, 255, 0), 0},
        {"boost capped", white, false, 16, Bytes(255, 0, 0), 255},
        {"boost of a rounded distance", white, false, 4, Bytes(100, 50, 50), 66 + 10},
        {"no boost on grey", white, false, 1000, Bytes(77, 77, 77), 76},
        {"negative gain: no boost", white, false, -5, Bytes(255, 0, 0), 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 17 equal pixels: one packed block of 16 and one plain pixel.
        DibPtr in = MakeDib(17, 1, 24), out = MakeDib(17, 1, 8), expected = MakeDib(17, 1, 8);
        // All 17 pixels share input and expected value, so a difference between the block and the
        // last pixel points at one of the two paths.
        for (int x = 0; x < 17; ++x) {
            SetPixel(*in, x, 0, Pixel(c.pixel));
            SetPixel(*expected, x, 0, static_cast<uint32_t>(c.want));
        }
        const tagRect32 all{0, 0, 16, 0};
        ExpectTwins(*out, *expected, true,
                    [&](DibInfo& o) { return Project(o, all, *in, all, c.axis, c.signedAxis, c.gain); });
    }
}

// Neither axis has a direction to scale to unit length: the first is zero as it stands, the second
// after 128 is taken off each byte.
TEST(RgbProjectToGrey, RefusesAZeroAxis)
{
    Random random(4805);
    DibPtr in = RandomDib(random, 20, 3, 24, false);
    // This bitmap is also passed as its own expected result, since a refused call must leave its
    // random bytes alone.
    DibPtr out = RandomDib(random, 20, 3, 8, true);
    const tagRect32 all{0, 0, 19, 2};
    for (const auto& axis : {std::pair{Bytes(0, 0, 0), false}, std::pair{Bytes(128, 128, 128), true}})
        ExpectTwins(*out, *out, false,
                    [&](DibInfo& o) { return Project(o, all, *in, all, axis.first, axis.second, 0); });
}

// Lets the tests ask for the axis of a zone as a value they can compare or index.
std::array<double, 3> PrincipalAxis(DibInfo& in, const tagRect32& zone)
{
    Bmp<Rgb<unsigned char>> view(&in);
    view.SetZone(&zone);
    std::array<double, 3> axis;
    RgbPrincipalAxis(axis.data(), view);
    return axis;
}

TEST(RgbPrincipalAxis, BlackAndSingleColourZones)
{
    // A black zone: a zero matrix, whose eigenvectors are the unit rows.
    DibPtr black = MakeDib(5, 4, 24);
    const tagRect32 all{0, 0, 4, 3};
    // With three equal eigenvalues no direction stands out. The last unit row is the expected
    // choice, compared exactly.
    EXPECT_EQ(PrincipalAxis(*black, all), (std::array<double, 3>{0, 0, 1}));
    DibPtr out = MakeDib(5, 4, 8);
    // The bitmap is bottom-up, so row 3 has the lowest address and the fill from there covers the
    // 4 lines. Since 0x5A is not 0, a pixel the projection skips fails the check below.
    std::memset(PixelByte(*out, 0, 3), 0x5A, LineBytesOf(*out) * 4);
    EXPECT_TRUE(Project(*out, all, *black, all, std::nullopt, false, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(GetPixel(*out, x, y), 0u);

    // One colour c: the axis is c / |c|, also for a zone of one pixel.
    for (const Rgb<unsigned char> c : {Bytes(10, 200, 30), Bytes(255, 0, 0), Bytes(1, 1, 1), Bytes(0, 0, 7)}) {
        DibPtr in = MakeDib(6, -3, 24);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                SetPixel(*in, x, y, Pixel(c));
        // For one colour c the moment matrix is the product of c with itself, whose only
        // eigenvector with a nonzero eigenvalue is c / |c|. For (10, 200, 30) the length is about
        // 202.485 and the axis about (0.049, 0.988, 0.148).
        const double length = std::sqrt(double(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]));
        // The second zone is the single pixel (4, 1), with neighbours on all sides but the
        // bottom-most row's far edge unused; its axis must be the same.
        for (const tagRect32 zone : {tagRect32{0, 0, 5, 2}, tagRect32{4, 1, 4, 1}}) {
            const std::array<double, 3> axis = PrincipalAxis(*in, zone);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(axis[i], c[i] / length, 1e-12) << i;
        }
    }
}

// The colours of a zone as rows of an N x 3 matrix, read pixel by pixel.
cv::Mat ZoneColours(const DibInfo& in, const tagRect32& zone)
{
    cv::Mat colours(zone.Width() * zone.Height(), 3, CV_64F);
    // Counts on across the rows of the zone and is never reset, so each pixel gets its own matrix
    // row.
    int row = 0;
    for (int y = zone.top; y <= zone.bottom; ++y)
        for (int x = zone.left; x <= zone.right; ++x, ++row)
            for (int k = 0; k < 3; ++k)
                colours.at<double>(row, k) = GetPixel(in, x, y) >> 8 * k & 255;
    return colours;
}

TEST(RgbPrincipalAxis, AgreesWithOpenCvOnTheUncentredMomentMatrix)
{
    Random random(4806);
    // Every third round, from 0, keeps uniform random pixels; the others get colours along a line.
    // Row order alternates from round to round.
    for (int round = 0; round < 40; ++round) {
        const int width = RandomInt(random, 1, 60), height = RandomInt(random, 1, 20);
        DibPtr in = RandomDib(random, width, height, 24, round % 2 == 0);
        // Colours spread along a random direction, with noise, in some rounds.
        if (round % 3 != 0) {
            // The colours run from black towards `base`, with t as a percentage and noise of up to
            // 9 levels. A base of 200 at t = 50 gives 91..109, so one direction clearly dominates.
            const int base[3] = {RandomInt(random, 0, 255), RandomInt(random, 0, 255), RandomInt(random, 0, 255)};
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int t = RandomInt(random, 0, 100);
                    uint32_t value = 0;
                    for (int k = 0; k < 3; ++k)
                        value |= uint32_t(std::clamp(base[k] * t / 100 + RandomInt(random, -9, 9), 0, 255)) << 8 * k;
                    SetPixel(*in, x, y, value);
                }
            }
        }
        tagRect32 zone = RandomZone(random, width, height, 0);
        SCOPED_TRACE(testing::Message() << "round " << round);

        const cv::Mat colours = ZoneColours(*in, zone);
        cv::Mat moments;
        cv::mulTransposed(colours, moments, true); // colours^T colours: sums of integers, exact
        // The sums are exact, so this single division is the only rounding in a cell and the
        // matrices can be compared with EXPECT_EQ. Multiplying by 1 / rows would round twice.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                moments.at<double>(i, j) = moments.at<double>(i, j) / colours.rows;

        Bmp<Rgb<unsigned char>> view(in.get());
        view.SetZone(&zone);
        double cells[9];
        // The matrix is handed over as row pointers, here into one block of nine cells.
        double* rows[3] = {cells, cells + 3, cells + 6};
        RgbMomentMatrix(rows, view);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(rows[i][j], moments.at<double>(i, j)) << i << ", " << j;

        cv::Mat values, vectors;
        ASSERT_TRUE(cv::eigen(moments, values, vectors));
        cv::Mat largest = vectors.row(0).clone(); // descending order
        // An eigenvector is fixed only up to its sign. The expected axis is the one whose
        // components have a positive sum, so OpenCV's vector is turned to match.
        if (cv::sum(largest)[0] < 0)
            largest = -largest;
        const std::array<double, 3> axis = PrincipalAxis(*in, zone);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(axis[i], largest.at<double>(0, i), 1e-9) << i;
    }
}

TEST(SymmetricEigenDecompose, ReadsTheLowerTriangleAndAgreesWithOpenCv)
{
    Random random(4807);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        // OpenCV gets the full matrix, while `cells` holds the lower triangle alone.
        cv::Mat symmetric(n, n, CV_64F);
        std::vector<double> cells(static_cast<size_t>(n * n));
        // The pointers lead into `cells`, which must not be resized from here on.
        std::vector<const double*> rows;
        for (int i = 0; i < n; ++i) {
            rows.push_back(&cells[static_cast<size_t>(i * n)]);
            for (int k = 0; k <= i; ++k) {
                const double value = RandomInt(random, -100000, 100000) / 1000.0;
                symmetric.at<double>(i, k) = symmetric.at<double>(k, i) = value;
                cells[static_cast<size_t>(i * n + k)] = value;
            }
            // The upper triangle is never read.
            for (int k = i + 1; k < n; ++k)
                cells[static_cast<size_t>(i * n + k)] = std::numeric_limits<double>::quiet_NaN();
        }
        // The input has to come back unchanged, including the cells above the diagonal.
        const std::vector<double> before = cells;
        std::vector<double> values(static_cast<size_t>(n)), vectorCells(static_cast<size_t>(n * n));
        std::vector<double*> vectorRows;
        for (int i = 0; i < n; ++i)
            vectorRows.push_back(&vectorCells[static_cast<size_t>(i * n)]);
        ASSERT_EQ(SymmetricEigenDecompose(values.data(), vectorRows.data(), rows.data(), n), 1);
        // NaN never equals itself, so those cells need the second condition.
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_TRUE(cells[i] == before[i] || (std::isnan(cells[i]) && std::isnan(before[i])));

        cv::Mat cvValues, cvVectors;
        ASSERT_TRUE(cv::eigen(symmetric, cvValues, cvVectors));
        for (int k = 0; k < n; ++k) {
            // For n = 6, the smallest value at k = 0 belongs to OpenCV's last row, j = 5.
            const int j = n - 1 - k; // ascending against descending
            EXPECT_NEAR(values[k], cvValues.at<double>(j), 1e-9) << k;
            if (k > 0) {
                EXPECT_LE(values[k - 1], values[k]);
            }
            // Unit vectors, equal up to sign.
            double dot = 0;
            // The sign of the dot product tells whether the two vectors point the same way, and
            // the component check below flips OpenCV's when they do not. This relies on distinct
            // eigenvalues, as a repeated one would leave its vectors undetermined.
            for (int i = 0; i < n; ++i)
                dot += vectorRows[k][i] * cvVectors.at<double>(j, i);
            EXPECT_NEAR(std::abs(dot), 1.0, 1e-9) << k;
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(vectorRows[k][i], (dot < 0 ? -1 : 1) * cvVectors.at<double>(j, i), 1e-9) << k;
        }
    }
    // Size 0 returns 0 rather than 1, and nothing may be read or written through the null
    // pointers.
    EXPECT_EQ(SymmetricEigenDecompose(nullptr, nullptr, nullptr, 0), 0);
}

TEST(StepDivider, TruncatedQuotientsAtEveryStepTheProjectionCanMeet)
{
    // Unit axes times 65536 give ranges below 255 * 65536 * sqrt(3), so steps
    // below 2^17.
    const uint32_t top = (1u << StepDivider::kDividendBits) - 1;
    for (int32_t step = 1; step < (1 << 17); ++step) {
        const StepDivider divider(step);
        const uint32_t s = static_cast<uint32_t>(step);
        // The quotient changes between k * s - 1 and k * s, so testing both sides catches an error
        // of one. With s = 113512 and k = 1, 113511 must give 0 and 113512 must give 1.
        for (const uint32_t k : {1u, 2u, 3u, 127u, 254u, 255u, 256u}) {
            ASSERT_EQ(divider.Divide(k * s - 1), k - 1) << step;
            ASSERT_EQ(divider.Divide(k * s), k) << step;
        }
        ASSERT_EQ(divider.Divide(top), top / s) << step;
        // top / s * s is the last multiple of s within range, and one less belongs to the quotient
        // before it. With top = 31 and s = 5 that would be 30, then 29, which gives 5.
        ASSERT_EQ(divider.Divide(top / s * s - 1), top / s - 1) << step;
        ASSERT_EQ(divider.Divide(0), 0u);
    }
}

// The zone as a bitmap of its own, copied pixel by pixel: the same pixels
// reached without the zone.
DibPtr ZoneCopy(const DibInfo& in, const tagRect32& zone)
{
    // The copy is top-down whatever the order of `in`, and its zone starts at (0, 0).
    DibPtr copy = MakeDib(zone.Width(), -zone.Height(), 24);
    for (int y = 0; y < zone.Height(); ++y)
        for (int x = 0; x < zone.Width(); ++x)
            SetPixel(*copy, x, y, GetPixel(in, zone.left + x, zone.top + y));
    return copy;
}

TEST(RgbProjectToGrey, PackedRowsEqualPlainRowsOnRandomZones)
{
    Random random(4808);
    // Widths 1 to 70 meet every remainder of the 16-pixel block, from no full block up to four.
    for (int width = 1; width <= 70; ++width) {
        for (const bool topDown : {false, true}) {
            const int height = RandomInt(random, 1, 4);
            const bool signedAxis = random() % 2 != 0;
            // Stays empty for widths divisible by 4, where the projection gets no fixed axis.
            std::optional<Rgb<unsigned char>> axis;
            if (width % 4 != 0)
                axis = Bytes(RandomInt(random, 0, 255), RandomInt(random, 0, 255), RandomInt(random, 0, 255));
            // Widths 9, 18 and so on up to 63 also run the chroma boost; at 36 it meets the case
            // without an axis.
            const int gain = width % 9 == 0 ? RandomInt(random, 1, 40) : 0;
            SCOPED_TRACE(testing::Message() << "width " << width << ", top-down " << topDown << ", signed "
                                            << signedAxis << ", gain " << gain);
            const int fullWidth = width + RandomInt(random, 0, 9), fullHeight = height + RandomInt(random, 0, 2);
            DibPtr in = RandomDib(random, fullWidth, fullHeight, 24, topDown);
            const int left = RandomInt(random, 0, fullWidth - width), top = RandomInt(random, 0, fullHeight - height);
            const tagRect32 zone{left, top, left + width - 1, top + height - 1};

            // The expected bytes: the plain path on a copy of the zone, into
            // a bitmap of the zone's size.
            DibPtr copy = ZoneCopy(*in, zone);
            DibPtr alone = MakeDib(width, height, 8);
            const tagRect32 whole{0, 0, width - 1, height - 1};
            // Keeps the plain call's own answer, since a random axis may turn out zero and be
            // refused; the packed call must then refuse too.
            bool result = false;
            {
                // Plain paths are forced while this object lives, so the inner braces end that
                // before ExpectTwins runs.
                const ForcePlainPaths plain;
                result = Project(*alone, whole, *copy, whole, axis, signedAxis, gain);
            }
            DibPtr out = RandomDib(random, width + 3, height + 2, 8, random() % 2 == 0);
            // Leaves three columns free on the left and one row above and below, all of which must
            // keep their random bytes.
            const tagRect32 outZone{3, 1, width + 2, height};
            // After a refusal the clone stays as it is, so the expected output is then the
            // untouched one.
            DibPtr expected = CloneDib(*out);
            if (result)
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        SetPixel(*expected, 3 + x, 1 + y, GetPixel(*alone, x, y));
            ExpectTwins(*out, *expected, result,
                        [&](DibInfo& o) { return Project(o, outZone, *in, zone, axis, signedAxis, gain); });
        }
    }
}

} // namespace
