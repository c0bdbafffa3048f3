// The barcode field: its text, the encoder record, and the symbol on a page
// read back by an independent decoder.

#include "barcode_field.h"
#include "barcode_text.h"
#include "form_atoms.h"
#include "sevrin/sevrin.h"

#include <baslo/baslo.h>
#include <common/cp1251.h>
#include <engine_testing/pdf417_reader.h>
#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>
#include <gdi/recording.h>
#include <gdi/targets.h>
#include <korvat/korvat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

std::string cp(std::string_view utf8) { return common::utf8ToCp1251(utf8).bytes; }

TEST(BarcodeText, JoinsValuesInNameOrderEachClosedByABar)
{
    struct Case {
        const char* what;
        sevrin::ValueMap values;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"two values", {{"B", "2"}, {"A", "1"}}, "1|2||"},
        {"one empty entry", {{"A", ""}}, "||"},
        {"no values", {}, "|"},
        // Names order by unsigned bytes: Cyrillic (0xC0 and up) after Latin.
        {"unsigned order", {{cp("Я"), "3"}, {"z", "2"}, {"A", "1"}}, "1|2|3||"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sevrin::JoinBarcodeText(c.values), c.expected) << c.what;
}

TEST(BarcodeText, IsCutAt255AndClosedByOneMoreBar)
{
    // Three values of 99 bytes and their bars: 300 bytes joined.
    const sevrin::ValueMap values{{"A", std::string(99, 'a')}, {"B", std::string(99, 'b')},
                                  {"C", std::string(99, 'c')}};
    const std::string text = sevrin::JoinBarcodeText(values);
    ASSERT_THAT(text, SizeIs(256));
    EXPECT_EQ(text.substr(0, 255), (std::string(99, 'a') + "|" + std::string(99, 'b') + "|" + std::string(55, 'c')));
    EXPECT_EQ(text.back(), '|');

    sevrin::StoreBarcodeText(values);
    EXPECT_EQ(sevrin::BarcodeText(), text) << "the process-wide buffer holds the whole text";
}

TEST(BarcodeCoderParm, IsFilledAsTheEncoderExpectsAt600Dpi)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.dpiX = 600, .dpiY = 600});
    tagPdf417CoderParm parm;
    std::memset(&parm, 0xAB, sizeof parm);
    ASSERT_TRUE(sevrin::FillBarcodeCoderParm(*dc, "/tmp/x/data", &parm));
    EXPECT_STREQ(parm.dataPath, "/tmp/x/data");
    const std::vector<int32_t> words{parm.columns,     parm.rows, parm.securityLevel, parm.moduleWidth,
                                     parm.moduleHeight, parm.xDpi, parm.yDpi,         parm.reserved284,
                                     parm.reserved288,  parm.reserved292};
    EXPECT_EQ(words, (std::vector<int32_t>{16, 30, 6, 12, 12, 600, 600, 0, 0, 1}));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&parm);
    for (std::size_t i = std::strlen(parm.dataPath); i < 256; ++i)
        ASSERT_EQ(bytes[i], 0) << "path tail at " << i;
    for (std::size_t i = 296; i < sizeof parm; ++i)
        ASSERT_EQ(bytes[i], 0) << "reserved byte at " << i;

    EXPECT_FALSE(sevrin::FillBarcodeCoderParm(*dc, std::string(256, 'p'), &parm)) << "a path the record cannot hold";
}

// A form of three text fields and a barcode field between them, values
// looked up by caption and by ID; the field after the barcode and the mark
// are never set.
class BarcodeForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        KorvatHandle form = KorvatNew();
        AddTextAtom(form, "F1", cp("Фамилия"), 1, {30, 30, 600, 80});
        AddTextAtom(form, "F2", "", 1, {30, 100, 600, 150});
        AddTextAtom(form, "Bar", "", sevrin::kBarcodeSubtype, {30, 300, 300, 400});
        AddTextAtom(form, "Q1", "", 1, {30, 200, 600, 250});
        AddMarkAtom(form, "M1", "Yes", {700, 30, 740, 70});
        const std::string path = dir_.file("form.korvat");
        ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
        KorvatClose(&form);
        type_ = Sevrin_RegisterFormType(path.c_str());
        ASSERT_GE(type_, 0);
        const std::string surname = cp("Фамилия");
        const std::string surnameValue = cp("Иванов");
        const std::string nameValue = cp("Пётр");
        const char* names[] = {surname.c_str(), "F2"};
        const char* values[] = {surnameValue.c_str(), nameValue.c_str()};
        ASSERT_EQ(Sevrin_SetFormRecvs(type_, names, 2, values, 2), 1);
    }
    void TearDown() override
    {
        if (type_ >= 0)
            Sevrin_UnRegisterFormType(type_);
    }


    // Names in byte order: "F2", then "M1", "Q1" and "Yes" (looked up, empty),
    // then the Cyrillic caption.
    std::string Expected() const { return cp("Пётр||||Иванов||"); }

    engine_testing::ScratchDir dir_;
    int type_ = -1;
};

TEST_F(BarcodeForm, PrintsEveryValueAsWindows1251TheSameOnEveryPrint)
{
    std::vector<QImage> pages;
    gdi::ImageTargetOptions options;
    options.pageHeightMm = 100;
    options.onPage = [&](int, const QImage& image) { pages.push_back(image.copy()); };
    auto dc = gdi::CreateImageDC(options);
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type_, 0x0F000000), 1);
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type_, 0x0F000000), 1);
    ASSERT_THAT(pages, SizeIs(2));
    for (const QImage& page : pages) {
        const std::optional<std::string> decoded = engine_testing::ReadPdf417(page);
        ASSERT_TRUE(decoded.has_value()) << "no PDF417 symbol found on the page";
        EXPECT_EQ(*decoded, Expected());
    }
    EXPECT_EQ(sevrin::BarcodeText(), Expected());
}

TEST_F(BarcodeForm, IsPaintedUnscaledAtTheFieldsCorner)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.dpiX = 600, .dpiY = 600, .width = 4960, .height = 7016});
    ASSERT_EQ(Sevrin_PrintForm(dc.get(), type_, 0x0F000000), 1);
    const std::vector<std::string> painted = log.lines("SetDIBitsToDevice");
    ASSERT_THAT(painted, SizeIs(1));
    EXPECT_THAT(painted[0], StartsWith("SetDIBitsToDevice 60 600 "));
    EXPECT_THAT(painted[0], Not(HasSubstr("-> 0")));
    EXPECT_THAT(log.lines("SelectPalette"), SizeIs(2)) << "the bitmap's palette, then the previous one again";
}

TEST_F(BarcodeForm, LeavesNoDataFileBehind)
{
    const std::filesystem::path temp = dir_.file("temp");
    std::filesystem::create_directory(temp);
    const engine_testing::ScopedEnv tmp("TMPDIR", temp.string());
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log);
    const int result = Sevrin_PrintForm(dc.get(), type_, 0x0F000000);
    EXPECT_EQ(result, 1);
    EXPECT_THAT(log.lines("SetDIBitsToDevice"), SizeIs(1)) << "the data went through the folder";
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

void CollectLine(const char* line, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

TEST_F(BarcodeForm, WithoutAWritableDataFileNoBarcodeIsPrintedAndTheCallerIsTold)
{
    std::vector<std::string> console;
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log);
    int result = 0;
    {
        const engine_testing::ScopedEnv tmp("TMPDIR", dir_.file("missing"));
        basloSetConsoleHandler(CollectLine, &console, BASLO_CONSOLE_HANDLER_ONLY);
        result = Sevrin_PrintForm(dc.get(), type_, 0x0F000000);
        basloSetConsoleHandler(nullptr, nullptr, 0);
    }

    EXPECT_EQ(result, PRN_BARCODE_MISSING) << "the caller learns the sheet lacks its symbol";
    EXPECT_THAT(log.lines("SetDIBitsToDevice"), SizeIs(0));
    EXPECT_THAT(log.lines("DrawText"), Not(IsEmpty())) << "the rest of the form still prints";
    ASSERT_THAT(console, SizeIs(1));
    EXPECT_THAT(console[0], HasSubstr("barcode field Bar not printed"));

    EXPECT_EQ(Sevrin_PrintForm(dc.get(), type_, 0x0F000000), 1) << "the next print starts afresh";
    EXPECT_THAT(log.lines("SetDIBitsToDevice"), SizeIs(1));
}

} // namespace
