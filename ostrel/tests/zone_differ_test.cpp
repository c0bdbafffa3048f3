// Difference sums and images of zones: the formula, the saturated packed
// sums that x86-64 gives, the packed row against its scalar reference, the
// early stop, and the logged errors of the exports.

#include "analysis/packed_paths.h"
#include "analysis/zone_differ.h"
#include "ostrel/ostrel.h"
#include "skarbo/recording_handler.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ostrel_testing;

// `value` goes to SetPixel as it is, so a colour bitmap takes its channels in one number: 0x505050
// is level 80 in each.
DibPtr Flat(int width, int height, int bits, uint32_t value)
{
    DibPtr dib = MakeDib(width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, value);
    return dib;
}

// The limit is one signed 64-bit number in two halves. The defaults make it negative, which means
// no limit, and the channel offsets stay 0 so that `offset` alone shifts the test level.
SDibDifferSetup DifferSetup(int method, int offset, int32_t limitHigh = -1, uint32_t limitLow = 0)
{
    // The record holds the low half first, the reverse of the parameter order.
    return SDibDifferSetup{limitLow, limitHigh, method, offset, {0, 0, 0}};
}

// One row of equal pixels: test level `t`, reference level `e`, offset `c`. Method 0 sums |t + c -
// e|, method 1 only what t + c has above e. The two expected sums part only when t + c leaves
// 0..255 inside a whole group of eight bytes, where the packed path saturates it.
struct SumCase {
    const char* name;
    int width; // grey pixels in the one row compared
    int t, e, c, method;
    int64_t formula; // the plain path
    int64_t packed;  // x86-64 with its packed path
};

TEST(ZoneDiffer, SumsByFormulaAndByThePackedPath)
{
    // For 200 + 100 against 100 the formula gives 200 a pixel; a packed group cuts 300 to 255 and
    // gives 155. For 50 - 100 against 100 it is 150 against 100, since -50 is cut to 0. Seven
    // pixels fill no group, so both paths give 200 there.
    const SumCase cases[] = {
        {"identical, absolute", 8, 90, 90, 0, 0, 0, 0},
        {"identical, one-sided", 8, 90, 90, 0, 1, 0, 0},
        {"t + c past 255 in a whole group", 8, 200, 100, 100, 0, 8 * 200, 8 * 155},
        {"t + c past 255 after the last group", 7, 200, 100, 100, 0, 7 * 200, 7 * 200},
        {"t + c below 0 in a whole group", 8, 50, 100, -100, 0, 8 * 150, 8 * 100},
        {"one-sided counts t + c above e only", 8, 100, 150, 0, 1, 0, 0},
        {"one-sided above e", 9, 150, 100, 0, 1, 9 * 50, 9 * 50},
        {"offsets within the bytes agree", 20, 30, 100, 40, 0, 20 * 30, 20 * 30},
    };
    for (const SumCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        DibPtr test = Flat(sc.width, 1, 8, sc.t), reference = Flat(sc.width, 1, 8, sc.e);
        const SDibDifferSetup setup = DifferSetup(sc.method, sc.c);
        {
            // The scope ends before the next call, which must be free to take the packed path.
            ForcePlainPaths plain;
            EXPECT_EQ(DibDiffer(test.get(), reference.get(), nullptr, nullptr, setup), sc.formula);
        }
        if (ProcessorTier() != PackedTier::kPlain) {
            EXPECT_EQ(DibDiffer(test.get(), reference.get(), nullptr, nullptr, setup), sc.packed);
        }
    }
}

TEST(ZoneDiffer, LimitStopsAfterTheRowThatPassesIt)
{
    // Every row differs by 10 in one pixel: the sum grows by 10 a row.
    DibPtr test = Flat(12, 4, 8, 50), reference = Flat(12, 4, 8, 50);
    for (int y = 0; y < 4; ++y)
        SetPixel(*test, 3, y, 60);
    // The sum is compared after each whole row and returned as it stands. With limit 15, the first
    // row gives 10 and the sum goes on, the second gives 20 and stops it; 40 is reached but not
    // passed. High -1 is negative for either low half, and high 1 is 2^32, out of reach.
    const struct {
        uint32_t low;
        int32_t high;
        int64_t sum;
    } cases[] = {{0, -1, 40}, {0xFFFFFFFF, -1, 40}, {0, 0, 10}, {15, 0, 20}, {40, 0, 40}, {0, 1, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " " << c.high);
        EXPECT_EQ(DibDiffer(test.get(), reference.get(), nullptr, nullptr, DifferSetup(0, 0, c.high, c.low)), c.sum);
    }
}

TEST(ZoneDiffer, ZonesAndTheChannelOffsetsOfGreyAndColour)
{
    // The grey offset is the rounded mean of the channel offsets plus the
    // common one: (3 + 4 + 4 + 1) / 3 + 2 = 6.
    DibPtr test = Flat(10, 6, 8, 100), reference = Flat(4, 3, 8, 100);
    SDibDifferSetup setup{0, -1, 0, 2, {3, 4, 4}};
    tagRect32 testZone{6, 3, 9, 5};
    EXPECT_EQ(DibDiffer(test.get(), reference.get(), &testZone, nullptr, setup), 12 * 6);
    // A test zone narrower than the reference gives -1 without a log line.
    tagRect32 narrow{7, 0, 9, 5};
    EXPECT_EQ(DibDiffer(test.get(), reference.get(), &narrow, nullptr, setup), -1);

    // Colour: channel k takes its own offset plus the common one, on a row of
    // 5 pixels (15 bytes: one whole group and seven values after it).
    DibPtr colourTest = Flat(5, 2, 24, 0x505050), colourReference = Flat(5, 2, 24, 0x505050);
    // Both pages are level 80, so the offsets alone make the sum: 1 + 1 = 2, |-3 + 1| = 2 and 10 +
    // 1 = 11 for each of 10 pixels. No level leaves 0..255, so the plain and packed paths agree on
    // 150.
    SDibDifferSetup colour{0, -1, 0, 1, {1, -3, 10}};
    EXPECT_EQ(DibDiffer(colourTest.get(), colourReference.get(), nullptr, nullptr, colour), 10 * (2 + 2 + 11));
}

// Random rows of every width up to 70, offsets and thresholds anywhere.
TEST(ZoneDiffer, PackedRowEqualsItsScalarReference)
{
    // A fixed seed repeats the same trials, so a reported trial number finds the failing case
    // again.
    Random random(11);
    for (int trial = 0; trial < 400; ++trial) {
        const int bytes = RandomInt(random, 0, 70);
        std::vector<uint8_t> t(bytes), e(bytes);
        for (int i = 0; i < bytes; ++i) {
            t[i] = static_cast<uint8_t>(RandomInt(random, 0, 255));
            e[i] = static_cast<uint8_t>(RandomInt(random, 0, 255));
        }
        // An offset past 255 saturates every byte it is added to, so the comparison is with the
        // scalar form of the saturating sum, not with the formula.
        const DifferOffsets offsets{
            {RandomInt(random, -300, 300), RandomInt(random, -300, 300), RandomInt(random, -300, 300)}};
        const int d = RandomInt(random, -20, 300);
        for (const bool oneSided : {false, true})
            ASSERT_EQ(DifferRowSse2(t.data(), e.data(), bytes, offsets, d, oneSided),
                      DifferRowPacked(t.data(), e.data(), bytes, offsets, d, oneSided))
                << "trial " << trial;
    }
}

// Where every t + c lies in 0..255 and d >= 0 the packed row is the formula.
TEST(ZoneDiffer, PackedRowEqualsTheFormulaInsideTheBytes)
{
    Random random(12);
    for (int trial = 0; trial < 400; ++trial) {
        const int bytes = RandomInt(random, 1, 70);
        const DifferOffsets offsets{
            {RandomInt(random, -60, 60), RandomInt(random, -60, 60), RandomInt(random, -60, 60)}};
        std::vector<uint8_t> t(bytes), e(bytes);
        for (int i = 0; i < bytes; ++i) {
            const int c = offsets.c[i % 3];
            // Byte i takes offset i % 3. The bounds keep t + c in range: offset 40 draws t from
            // 0..215, offset -60 from 60..255.
            t[i] = static_cast<uint8_t>(RandomInt(random, std::max(0, -c), std::min(255, 255 - c)));
            e[i] = static_cast<uint8_t>(RandomInt(random, 0, 255));
        }
        const int d = RandomInt(random, 0, 80);
        for (const bool oneSided : {false, true})
            ASSERT_EQ(DifferRowSse2(t.data(), e.data(), bytes, offsets, d, oneSided),
                      DifferRowFormula(t.data(), e.data(), bytes, offsets, d, oneSided))
                << "trial " << trial;
    }
}

TEST(ZoneDiffer, DifferenceImageOfTwoZones)
{
    DibPtr test = MakeDib(6, 3, 8), reference = MakeDib(3, 2, 8);
    for (int x = 0; x < 3; ++x) {
        SetPixel(*test, 3 + x, 1, 10 + 100 * x); // 10, 110, 210
        SetPixel(*reference, x, 0, 60);
    }
    tagRect32 testZone{3, 1, 5, 2};
    // With offset 5 the test levels are 15, 115 and 215, which differ from 60 by -45, 55 and 155.
    // Method 0 keeps the size of the first, method 1 makes it 0.
    for (const auto& [method, row] : {std::pair{0, std::vector<uint32_t>{45, 55, 155}},
                                      std::pair{1, std::vector<uint32_t>{0, 55, 155}}}) {
        SDibDifferSetup setup = DifferSetup(method, 5);
        // A null pointer asks for a new bitmap, which then belongs to the caller and is freed
        // below.
        DibInfo* out = nullptr;
        ASSERT_EQ(DibDiffer(out, test.get(), reference.get(), &testZone, nullptr, setup), 1);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Width(), 3);
        EXPECT_EQ(out->Height(), 2);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetPixel(*out, x, 0), row[x]) << method << " " << x;
        DibFree(out);
    }
    // A target smaller than the reference zone: 0, and the caller's bitmap
    // is kept unwritten.
    DibPtr small = Flat(2, 2, 8, 7);
    // `small` keeps ownership; a call that freed the bitmap on failure would leave `small`
    // dangling.
    DibInfo* out = small.get();
    EXPECT_EQ(DibDiffer(out, test.get(), reference.get(), &testZone, nullptr, DifferSetup(0, 0)), 0);
    EXPECT_EQ(out, small.get());
    EXPECT_EQ(GetPixel(*small, 0, 0), 7u);
}

TEST(ZoneDiffer, ErrorsAreLoggedAndCreatedOutputsFreed)
{
    // The two 1-bit bitmaps agree in depth, so they pass the depth comparison and reach the check
    // of the depth itself.
    DibPtr grey = Flat(4, 4, 8, 1), colour = Flat(4, 4, 24, 1), bw = MakeDib(4, 4, 1), bw2 = MakeDib(4, 4, 1);
    const struct {
        const char* name;
        DibInfo* test;
        DibInfo* reference;
        int method;
        const char* description;
    } cases[] = {
        {"missing", nullptr, grey.get(), 0, "!pTstDib||!pEtaDib"},
        {"depths differ", grey.get(), colour.get(), 0, "pTstDib->BitsPerPixel()!=pEtaDib->BitsPerPixel()"},
        {"1 bit", bw.get(), bw2.get(), 0, "Wrong pTstDib->BitsPerPixel() value"},
        {"method 2", grey.get(), grey.get(), 2, "Wrong Method value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count below covers this case's two calls, one line each.
        RecordingSkarbo recording;
        const SDibDifferSetup setup = DifferSetup(c.method, 0);
        EXPECT_EQ(DibDiffer(c.test, c.reference, nullptr, nullptr, setup), -1);
        DibInfo* out = nullptr;
        EXPECT_EQ(DibDiffer(out, c.test, c.reference, nullptr, nullptr, setup), -1);
        EXPECT_EQ(out, nullptr);
        ASSERT_EQ(recording.log.size(), 2u);
        for (const std::string& line : recording.log) {
            EXPECT_EQ(line.rfind("\nfile=", 0), 0u) << line;
            EXPECT_NE(line.find("func=DibDiffer code=-1 descr=" + std::string(c.description)), std::string::npos)
                << line;
            EXPECT_EQ(line.substr(line.size() - std::string(c.description).size()), c.description);
        }
    }
}

} // namespace
