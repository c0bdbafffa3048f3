// Linear symbols that zint draws on 300-dpi pages, read through the line
// extractor and BAR_RecogField as a client reads them. zxing-cpp reads
// each page first (it has no reader of Industrial 2 of 5, whose ground
// truth stands alone).

#include "image/dib_reader.h"
#include "linear/linear_driver.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_stages.h"
#include "support/bar_library.h"

#include <barpages/bar_pages.h>
#include <engine_testing/scratch_dir.h>
#include <telvar/telvar.h>
#include <trelbis/recog.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using barpages::Kind;

// What the driver put in the list, seen through the stages.
std::vector<int32_t> gCodes;

// Forwards to ClustLnsFrag first, because that call fills the list, then replaces gCodes with the
// code of each entry. The driver's result goes back unchanged, so recording does not alter what
// BAR_RecogField sees. If one field runs the driver twice, only the last list remains.
int RecordingDriver(tagImageAccess* access, BarFragment* fragments, int32_t count, tagBarField* field,
                    BarPageAndField* pageAndField, tagBarResultList* list)
{
    const int result = ClustLnsFrag(access, fragments, count, field, pageAndField, list);
    gCodes.clear();
    for (int32_t i = 0; i < list->count; ++i)
        gCodes.push_back(list->entries[i].code);
    return result;
}

const BarRecogStages kStages{BarFieldFragmentStage, nullptr, RecordingDriver, nullptr};

class LinearPages : public ::testing::Test {
protected:
    // The library folder is set before BAR_Init and the stages after it; TearDown undoes the steps
    // in reverse. If the assertion fails, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        BarSetLibraryFolder(dir_.path().c_str());
        ASSERT_EQ(BAR_Init(), 1); // no outside recognizer there
        BarSetRecogStages(&kStages);
    }
    void TearDown() override
    {
        BarSetRecogStages(nullptr);
        BAR_Done();
        BarSetLibraryFolder(nullptr);
    }
    // As a member, the directory outlives TearDown, so the library never holds the path of a
    // destroyed folder.
    engine_testing::ScratchDir dir_;
};

struct Read {
    int returned = 0;
    std::string text;
    std::vector<int32_t> codes;
};

// Runs the extractor over the page, as the caller does, then recognises
// the field around the symbol.
Read Recognise(const barpages::Page& page, const char* name, int32_t skew, bool strip = false)
{
    // The reader is a local whose address is bound for line extraction, so the binding must be
    // cleared before this function returns or it would dangle.
    DibImxsReader reader(page.BlackWhite(), false);
    const tagImageAccess* lines = BindImageReader(&reader);
    int count0 = 0, count1 = 0;
    // Recognise returns a value, which rules out ASSERT macros here: a failed step is recorded and
    // the run goes on.
    EXPECT_EQ(TelvarPageStart(lines), 1);
    EXPECT_EQ(TelvarExtractLines(70, 50, &count0, &count1), 1);
    tagBarPage pageRecord{};
    pageRecord.dpi = int16_t(page.Dpi());
    BAR_PageStart(&pageRecord);
    tagBarField field{};
    // The field starts zeroed and the copy stops one byte short, so even a name that is too long
    // stays terminated.
    std::strncpy(field.name, name, sizeof field.name - 1);
    const tagRect16 box = page.truth().box;
    const int margin = 60;
    // Box edges widened by 60 pixels, about 5 mm at 300 dpi, must still fit 16 bits, since the
    // casts do not check.
    field.zone = {int16_t(box.left - margin), int16_t(box.top - margin), int16_t(box.right + margin),
                  int16_t(box.bottom + margin)};
    // Skew counts 1/1024 radian: one degree is about 18 units.
    field.skew = skew;
    field.codabarStrip = strip ? 1 : 0;
    field.bwImage = page.BlackWhite();
    tagBarResult result{};
    tagImageAccess access = page.Access();
    // Cleared so that a field which never reaches the driver reports no codes instead of those of
    // the previous symbol.
    gCodes.clear();
    Read read;
    read.returned = BAR_RecogField(&access, &field, &result);
    read.text = result.text;
    read.codes = gCodes;
    TelvarPageFinish();
    BindImageReader(nullptr);
    return read;
}

// Throws with the library's reason when the page cannot be made, which fails the calling test. The
// default module of 0.33 mm is about 3.9 pixels at 300 dpi.
barpages::Page Draw(Kind kind, const std::string& payload, double degrees = 0, double moduleMm = 0.33)
{
    barpages::PageSpec spec;
    spec.kind = kind;
    spec.payload = payload;
    spec.moduleMm = moduleMm;
    spec.barHeightMm = 12;
    spec.rotationDegrees = degrees;
    spec.quietModules = 12;
    std::string why;
    auto page = barpages::Page::Make(spec, &why);
    if (!page)
        throw std::runtime_error(why);
    return std::move(*page);
}

TEST_F(LinearPages, EverySymbologyByItsName)
{
    struct Case {
        Kind kind;
        const char* name;
        const char* payload;
        const char* expected;
        int32_t code;
        bool strip;
    };
    // The second row names the field "QR" over a Code 39 symbol and still expects Code 39. The EAN
    // payloads omit the check digit, which the expected text includes: 590123412345 sums to 83
    // with weights 1 and 3, giving 7.
    const Case cases[] = {
        {Kind::Code39, "CODE39", "CODE39", "CODE39", BAR_CODE39, false},
        {Kind::Code39, "QR", "CODE39", "CODE39", BAR_CODE39, false},
        {Kind::Code128, "CODE128", "Abc123", "Abc123", BAR_CODE128, false},
        {Kind::Ean13, "EAN", "590123412345", "5901234123457", BAR_EAN, false},
        {Kind::Ean8, "EAN", "9638507", "96385074", BAR_EAN, false},
        {Kind::Codabar, "CODABAR", "A123456B", "123456", BAR_CODABAR, true},
        {Kind::Interleaved2of5, "I2OF5", "12345678", "12345678", BAR_I2OF5, false},
        {Kind::Industrial2of5, "IND2OF5", "12345678", "12345678", BAR_IND2OF5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.payload);
        const barpages::Page page = Draw(c.kind, c.payload);
        if (c.kind != Kind::Industrial2of5) {
            ASSERT_EQ(barpages::ZxingRead(page, c.kind), page.truth().payload);
        }
        const Read read = Recognise(page, c.name, 0, c.strip);
        EXPECT_EQ(read.returned, 1);
        EXPECT_EQ(read.text, c.expected);
        // Comparing whole vectors also fails on a second entry, even one with the right code.
        EXPECT_EQ(read.codes, std::vector<int32_t>{c.code});
    }
}

// Turned by a degree with the skew given, and by 3/1024 radian with the
// field's skew left 0: the cluster's own slope turns it upright.
TEST_F(LinearPages, TurnedCode128)
{
    const barpages::Page degree = Draw(Kind::Code128, "Abc123", 1.0);
    ASSERT_EQ(barpages::ZxingRead(degree, Kind::Code128), "Abc123");
    EXPECT_EQ(Recognise(degree, "CODE128", degree.truth().skew).text, "Abc123");

    // Converts 3/1024 radian to the degrees Draw takes, about 0.168.
    const barpages::Page slight = Draw(Kind::Code128, "Abc123", 3.0 / 1024 * 180 / 3.14159265358979);
    // Makes sure the page really is tilted by 3 units, as the read below passes a skew of 0.
    ASSERT_EQ(slight.truth().skew, 3);
    ASSERT_EQ(barpages::ZxingRead(slight, Kind::Code128), "Abc123");
    EXPECT_EQ(Recognise(slight, "CODE128", 0).text, "Abc123");
}

} // namespace
