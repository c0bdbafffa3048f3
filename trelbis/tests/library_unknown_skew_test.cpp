// A PDF417 field whose skew the caller leaves to the line extractor, read as
// a client of libtrelbis.so reads it: the documented order of calls, the
// exported functions and the public headers alone.

#include <string>

#include <gtest/gtest.h>

#include "tests/library_field_read.h"

namespace {

using namespace library_testing;

// The engine's own symbol: 16 columns, level 6, modules of 6 pixels at 300
// dpi in rows of two, with room around it for a zone 5 mm wider.
barpages::Page EngineSymbol(int dpi, double degrees)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Pdf417;
    spec.payload = "12345|67890|";
    spec.dpi = dpi;
    spec.moduleMm = 6 * 25.4 / 300;
    spec.rotationDegrees = degrees;
    spec.pdfColumns = 16;
    spec.pdfLevel = 6;
    spec.pdfRowHeight = 2;
    spec.quietModules = 20;
    return MakePage(spec);
}

class TrelbisLibraryUnknownSkew : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(BAR_Init(), 1); }
    void TearDown() override { BAR_Done(); }
};

// Turned by up to 2 degrees either way, the engine's symbol reads with its
// skew left to the line extractor, which hands the field the skew it
// measured over the bars, within 1/512 radian.
TEST_F(TrelbisLibraryUnknownSkew, TheEnginesSymbolReadsTurnedUpToTwoDegrees)
{
    for (int dpi : {300, 600})
        for (double degrees : {0.0, 1.0, -1.0, 2.0, -2.0}) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi, " + std::to_string(degrees) + " degrees");
            const barpages::Page page = EngineSymbol(dpi, degrees);
            const Outcome outcome = ReadField(page, "PDF417", BAR_SKEW_UNKNOWN);
            EXPECT_EQ(outcome.returned, 1) << "last error " << outcome.error;
            EXPECT_STREQ(outcome.result.text, "12345");
            EXPECT_NEAR(outcome.skew, page.truth().skew, 2);
        }
}

// The linear driver takes the measured skew too.
TEST_F(TrelbisLibraryUnknownSkew, ALinearSymbolReadsTurned)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Code128;
    spec.payload = "ABC12345";
    for (double degrees : {2.0, -2.0}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        spec.rotationDegrees = degrees;
        const barpages::Page page = MakePage(spec);
        const Outcome outcome = ReadField(page, "CODE128", BAR_SKEW_UNKNOWN);
        EXPECT_EQ(outcome.returned, 1) << "last error " << outcome.error;
        EXPECT_STREQ(outcome.result.text, "ABC12345");
    }
}

// A page without bars gives the extractor nothing to measure: the field is
// read upright, and a turned symbol that is not read so fails the field
// rather than pass for an empty zone. With its skew given it reads.
TEST_F(TrelbisLibraryUnknownSkew, WithoutBarsToMeasureATurnedSymbolFailsTheField)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Aztec;
    for (int i = 0; i < 700; ++i)
        spec.payload += char('A' + i * 7 % 26);
    spec.moduleMm = 0.75;
    const barpages::Page upright = MakePage(spec);
    Outcome outcome = ReadField(upright, "AZTEC", BAR_SKEW_UNKNOWN);
    EXPECT_EQ(outcome.returned, 1) << "last error " << outcome.error;
    EXPECT_EQ(std::string(outcome.result.text), spec.payload);

    spec.rotationDegrees = 2;
    const barpages::Page turned = MakePage(spec);
    outcome = ReadField(turned, "AZTEC", BAR_SKEW_UNKNOWN);
    EXPECT_EQ(outcome.returned, 0);
    EXPECT_EQ(outcome.error, BAR_ERR_SKEW_UNKNOWN);
    EXPECT_EQ(outcome.result.text[0], '\0');
    outcome = ReadField(turned, "AZTEC", turned.truth().skew);
    EXPECT_EQ(outcome.returned, 1) << "last error " << outcome.error;
    EXPECT_EQ(std::string(outcome.result.text), spec.payload);
}

} // namespace
