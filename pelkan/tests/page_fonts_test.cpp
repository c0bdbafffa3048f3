// The fonts of a page: which the form asks for, their keys and resource
// names, and that each is made once per document.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "conversion_testing.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_resource_dictionary.h"
#include "objects/pdf_font_name.h"
#include "objects/pdf_page_fonts.h"
#include "pdf_testing.h"

using ::testing::ElementsAre;
using pelkan_testing::addAtom;
using pelkan_testing::addFont;
using pelkan_testing::bytesOf;

namespace {

tagKorvatFont formFont(const char* face, int16_t weight, uint8_t italic, uint8_t charSet)
{
    tagKorvatFont font{};
    font.height = -12;
    font.weight = weight;
    font.italic = italic;
    font.charSet = charSet;
    std::strncpy(font.faceName, face, sizeof font.faceName);
    return font;
}

TEST(FontNames, KeySuffixAndStandardBaseFontFollowTheStyle)
{
    struct Case {
        tagKorvatFont font;
        const char* key;
        const char* baseFont;
    };
    const Case cases[] = {
        {formFont("Times New Roman", 400, 0, 204), "Times New RomanCyr", "Times-Roman"},
        {formFont("Arial", 700, 1, 204), "ArialCyr,ItalicBold", "Times-BoldItalic"},
        // A key counts as bold above 600, a standard font only at 700.
        {formFont("Arial", 650, 0, 0), "Arial,Bold", "Times-Roman"},
        {formFont("Courier New", 400, 1, 0), "Courier New,Italic", "Courier-Oblique"},
        {formFont("Helvetica", 700, 1, 0), "Helvetica,ItalicBold", "Helvetica-BoldOblique"},
        {formFont("Symbol", 700, 0, 2), "Symbol,Bold", "Symbol"},
        {formFont("", 700, 1, 0), ",ItalicBold", "Times-Roman"},
    };
    for (const Case& c : cases) {
        std::string key = c.font.faceName;
        AppendFontNameSuffix(c.font, key);
        EXPECT_EQ(key, c.key);
        LOGFONTA logFont;
        LogFontFromFormFont(c.font, logFont);
        EXPECT_EQ(logFont.lfHeight, 12) << c.key;
        EXPECT_EQ(bytesOf(CPdfStandartFont(7, "S", &logFont)),
                  std::string("7 0 obj\r<< \r/Type /Font \r/Name /S \r/BaseFont /") + c.baseFont +
                      " \r/Subtype /Type1 \r>> \rendobj\r")
            << c.key;
    }

    // A face that fills the record's 32 characters keeps a terminator.
    tagKorvatFont full = formFont("", 400, 0, 0);
    std::memset(full.faceName, 'W', sizeof full.faceName);
    std::memset(full.fontName, 'X', sizeof full.fontName);
    LOGFONTA logFont;
    LogFontFromFormFont(full, logFont);
    EXPECT_EQ(std::string(logFont.lfFaceName), std::string(31, 'W'));
}

// A form with fonts 1 Times New Roman, 2 bold Arial, 3 Courier New, 4 Tahoma,
// 5 italic Georgia and 6 Times New Roman of another size, all Cyrillic, used
// thus: a text field 1, a label 2, a deleted text field 3, a check box 4, a
// push button 5, a label 6, a label with the form's default font and a text
// field with font 9, which the form lacks.
KorvatHandle fontForm(pelkan_testing::Forms& forms)
{
    const KorvatHandle form = forms.create();
    const int times = addFont(form, "Times New Roman", 400, 0);
    const int arial = addFont(form, "Arial", 700, 0);
    const int courier = addFont(form, "Courier New", 400, 0);
    const int tahoma = addFont(form, "Tahoma", 400, 0);
    const int georgia = addFont(form, "Georgia", 400, 1);
    const int largeTimes = addFont(form, "Times New Roman", 400, 0);
    tagKorvatFont large{};
    KorvatGetFont(form, largeTimes, &large);
    large.height = -14;
    KorvatSetFont(form, largeTimes, &large);
    addAtom<tagKorvatText>(form, "Text", {10, 10, 90, 30})->style.font = static_cast<uint32_t>(times);
    addAtom<tagKorvatLabel>(form, "Label", {10, 40, 90, 60})->style.font = static_cast<uint32_t>(arial);
    addAtom<tagKorvatText>(form, "Deleted", {10, 70, 90, 90}, FS_DELETED)->style.font =
        static_cast<uint32_t>(courier);
    auto setMarkFont = [](tagKorvatMark* mark, int32_t number) {
        std::memcpy(mark->reserved333, &number, sizeof number);
    };
    setMarkFont(addAtom<tagKorvatMark>(form, "CheckBox", {10, 100, 30, 120}), tahoma);
    tagKorvatMark* button = addAtom<tagKorvatMark>(form, "Button", {40, 100, 90, 120});
    button->field.bits |= 0x08;
    setMarkFont(button, georgia);
    addAtom<tagKorvatLabel>(form, "Large", {10, 190, 90, 210})->style.font = static_cast<uint32_t>(largeTimes);
    addAtom<tagKorvatLabel>(form, "Default", {10, 130, 90, 150})->style.font = 0;
    addAtom<tagKorvatText>(form, "Missing", {10, 160, 90, 180})->style.font = 9;
    return form;
}

std::vector<std::string> keysOf(const std::map<std::string, tagPdfFontEntry>& fonts)
{
    std::vector<std::string> keys;
    for (const auto& [key, entry] : fonts)
        keys.push_back(key);
    return keys;
}

TEST(CollectFormFonts, TakesTheFontsOfFieldsLabelsAndButtons)
{
    pelkan_testing::Forms forms;
    CPdfConvContext context;
    context.FormHandle = fontForm(forms);

    std::map<std::string, tagPdfFontEntry> fonts;
    CollectFormFonts(&context, fonts);
    // The missing font is an entry without a face, under the empty key.
    EXPECT_THAT(keysOf(fonts), ElementsAre("", "ArialCyr,Bold", "GeorgiaCyr,Italic", "Times New RomanCyr"));
    // One key for both sizes of Times New Roman, from the atom walked last
    // (labels after text fields), in place of the first page's default font.
    EXPECT_EQ(fonts.at("Times New RomanCyr").font.lfHeight, 14);
    EXPECT_EQ(fonts.at("").font.lfFaceName[0], '\0');

    context.PageIndex = 1;
    KorvatHandle plain = forms.create();
    addAtom<tagKorvatLabel>(plain, "Label", {0, 0, 9, 9})->style.font = static_cast<uint32_t>(
        addFont(plain, "Arial", 400, 0));
    context.FormHandle = plain;
    fonts.clear();
    CollectFormFonts(&context, fonts);
    EXPECT_THAT(keysOf(fonts), ElementsAre("ArialCyr"));
}

TEST(PageFonts, AreMadeByTheFirstPageAndNamedByTheLaterOnes)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    addAtom<tagKorvatLabel>(form, "Label", {0, 0, 9, 9})->style.font =
        static_cast<uint32_t>(addFont(form, "Arial", 400, 0));
    CPdfConvContext context;
    context.FormHandle = form;
    context.NextNumber = 10;

    CPdfResorceDictionary first;
    context.PageResources = &first;
    CStandartFonts standard(10);
    ASSERT_EQ(standard.Create(&context), 1);
    EXPECT_EQ(context.NextNumber, 11);
    CPageFonts pageFonts(11);
    // ArialCyr before the default font's key: the lower name and numbers.
    ASSERT_EQ(pageFonts.Create(&context), 2);
    const tagPdfFontRef arial = context.FontTable.at("ArialCyr");
    const tagPdfFontRef times = context.FontTable.at(kDefaultFontKey);
    const int counter = std::stoi(arial.Name.substr(1));
    EXPECT_EQ(arial.Number, 11);
    EXPECT_EQ(times.Name, "F" + std::to_string(counter + 1));
    EXPECT_GT(times.Number, arial.Number);
    EXPECT_EQ(context.NextNumber, pageFonts.GetNextNumber());
    EXPECT_THAT(context.PageFontKeys, ElementsAre("ZapfDingbats", "ArialCyr", kDefaultFontKey));
    EXPECT_EQ(bytesOf(context.FormFonts), "<< /ZaDb 10 0 R /" + arial.Name + " 11 0 R /" + times.Name + " " +
                                              std::to_string(times.Number) + " 0 R >>");
    first.Fill();
    // The resources list their names in byte order. The counter the names
    // take their numbers from runs on through the process, and F100 comes
    // before F99.
    const std::map<std::string, std::string> firstFonts{
        {arial.Name, "11 0 R"}, {times.Name, std::to_string(times.Number) + " 0 R"}, {"ZaDb", "10 0 R"}};
    std::string firstBytes = "<< /Font << ";
    for (const auto& [name, reference] : firstFonts)
        firstBytes += "/" + name + " " + reference + " ";
    EXPECT_EQ(bytesOf(first), firstBytes + ">> >>");

    // The next page of the document makes nothing and names the same objects.
    context.PageIndex = 1;
    context.PageFontKeys.clear();
    const int next = context.NextNumber;
    CPdfResorceDictionary second;
    context.PageResources = &second;
    EXPECT_EQ(CStandartFonts(next).Create(&context), 0);
    EXPECT_EQ(CPageFonts(next).Create(&context), 0);
    EXPECT_EQ(context.NextNumber, next);
    EXPECT_THAT(context.PageFontKeys, ElementsAre("ZapfDingbats", "ArialCyr"));
    second.Fill();
    EXPECT_EQ(bytesOf(second), "<< /Font << /" + arial.Name + " 11 0 R /ZaDb 10 0 R >> >>");

    EXPECT_EQ(CStandartFonts(next).Create(nullptr), 0);
    EXPECT_EQ(CPageFonts(next).Create(nullptr), 0);
}

} // namespace
