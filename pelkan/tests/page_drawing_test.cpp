// The drawing of a page's content: boxes with their colours, dashes and
// hatches, the hatch resources, the white-out pass, labels and the page
// name field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_hidden_field.h"
#include "convert/pdf_page_conversion.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_hatch_pattern.h"
#include "objects/pdf_page.h"
#include "pdf_testing.h"

using namespace common::literals;
using ::testing::HasSubstr;
using ::testing::Not;
using pelkan_testing::addAtom;
using pelkan_testing::bytesOf;

namespace {

// Converts small forms in memory and compares the resulting page content and page objects with
// exact text, without writing a document. Pages takes the place of the document writer: it
// prepares the conversion context, and each convert() call builds one page from a form and leaves
// its drawing operators in `content`. The context lives on between calls, so patterns made for one
// page are known to the next, and tests read numbers and font names from it afterwards. Settings
// such as NextNumber have to be changed before convert().
constexpr uint32_t kNone = 0x10000000;

// A box of 200 x 100 pixels at (100, 100) on an A4 form at 300 dpi, its line
// 10 pixels wide: 48 x 24 points, 2.4 points of line.
void addBox(KorvatHandle form, const char* id, uint32_t state, uint32_t line, uint32_t fill)
{
    auto* box = addAtom<tagKorvatPict>(form, id, {100, 100, 300, 200});
    // Adds to the state so that a hatch, a dash code or FS_DELETED joins the bits already there.
    box->head.st |= state;
    box->head.foreground = line;
    box->head.background = fill;
    box->reserved168[0] = 1;
    box->reserved168[1] = 10;
}

// Converts the forms as pages 6 on, in mode `mode`; the pages stay for the
// caller to look at.
class Pages {
public:
    // The page tree takes object number 5, so the first page is number 6. The context points into
    // this object's own tree_.
    explicit Pages(int mode) : tree_(5)
    {
        context.PageTree = &tree_;
        context.NextNumber = 6;
        context.Mode = mode;
        CStandartPattern::FillHatchTable(); // as the document writer does first
    }
    ~Pages()
    {
        // The pages are deleted in the destructor's body, while the context and the page tree,
        // both members, still exist.
        for (CPdfPage* page : pages_)
            delete page;
    }
    // A copy would delete the same pages a second time, and its context would still point to the
    // page tree of the original.
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    // The page's content body and its written objects.
    std::string convert(KorvatHandle form)
    {
        context.FormHandle = form;
        auto* page = new CPdfPage(context.NextNumber);
        // The page is put on the list before it is converted, so the destructor deletes it
        // whatever the conversion does.
        pages_.push_back(page);
        page->Convert(&context);
        // Holds the content of the latest page only; a second convert() replaces it.
        content = std::string(context.Contents->GetBody());
        return bytesOf(*page);
    }

    CPdfConvContext context;
    std::string content;

private:
    CPdfPageTreeObj tree_;
    std::vector<CPdfPage*> pages_;
};

TEST(PageDrawing, BoxesPaintByTheirColoursDashesAndHatches)
{
    struct Case {
        const char* what;
        uint32_t state;
        uint32_t line;
        uint32_t fill;
        std::string drawn;
    };
    // The rectangle is inset by half the line width on every side.
    const std::string inset = " 25.2 794.88 45.6 21.6 re";
    // PDF counts y from the bottom and one pixel is 0.24 points. The page is 3507 x 0.24 = 841.68
    // points high and the box ends 200 pixels, or 48 points, from the top, so its lower edge is at
    // 793.68. The inset form moves each side by 1.2, half of the 2.4 line width: 793.68 becomes
    // 794.88 and 48 becomes 45.6.
    const std::string whole = " 24 793.68 48 24 re";
    // Colours are 0xBBGGRR, so 0xFF is this red and 0xFF0000 is the blue written as 0 0 1.
    const std::string red = " 1 0 0";
    // With a line the inset rectangle is used, without one the whole rectangle at width 0. Dash
    // lengths are multiples of the line width 2.4: dotted is 1, dashed 3 and 3 (7.2), dash-dot 3,
    // 2, 1, 2 (7.2 4.8 2.4 4.8); without a line the unit is 1, giving 3 3. A hatch is a second
    // painting of the same rectangle, in the pattern colour space, after the plain one. The
    // strings are compared whole, so even a doubled space counts.
    const Case cases[] = {
        {"neither colour", 0, kNone | 0xFF, kNone, "q  1 0 0 RG 0 w" + whole + " Q\r"},
        {"line and fill", 0, 0xFF, 0xFF0000, "q  0 0 1 rg" + red + " RG 2.4 w" + inset + " b Q\r"},
        {"line only", 0, 0xFF, kNone, "q " + red + " RG 2.4 w" + inset + " s Q\r"},
        {"fill only", 0, kNone, 0xFF0000, "q  0 0 1 rg 0 0 0 RG 0 w" + whole + " f Q\r"},
        {"hatch with a line", 0x20000000, 0xFF, kNone,
         "q " + red + " RG 2.4 w" + inset + " s /CS_Vorn cs " + red + " /P1 scn" + inset + " b Q\r"},
        {"hatch without a line", 0x70000000, kNone, 0xFF0000,
         "q  0 0 1 rg 0 0 0 RG 0 w" + whole + " f /CS_Vorn cs  0 0 0 /P6 scn" + whole + " f Q\r"},
        {"dotted", 0x01000000, 0xFF, kNone, "q " + red + " RG 2.4 w [ 2.4 ] 0 d" + inset + " s Q\r"},
        {"dashed", 0x02000000, 0xFF, kNone, "q " + red + " RG 2.4 w [ 7.2 7.2 ] 0 d" + inset + " s Q\r"},
        {"dash-dot", 0x03000000, 0xFF, kNone,
         "q " + red + " RG 2.4 w [ 7.2 4.8 2.4 4.8 ] 0 d" + inset + " s Q\r"},
        {"dash code 0x0F draws solid", 0x0F000000, 0xFF, kNone, "q " + red + " RG 2.4 w" + inset + " s Q\r"},
        {"dashes of no line are 1 wide", 0x02000000, kNone, 0xFF0000,
         "q  0 0 1 rg 0 0 0 RG 0 w [ 3 3 ] 0 d" + whole + " f Q\r"},
    };
    for (const Case& c : cases) {
        pelkan_testing::Forms forms;
        const KorvatHandle form = forms.create();
        pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "A1");
        addBox(form, "BOX", c.state, c.line, c.fill);
        // Green occurs in no expected string, so any trace of the deleted box breaks the
        // comparison.
        addBox(form, "GONE", FS_DELETED, 0x00FF00, 0x00FF00);
        Pages pages(0);
        pages.convert(form);
        EXPECT_EQ(pages.content, c.drawn) << c.what << ": the deleted box draws nothing";
    }
}

TEST(PageDrawing, HatchesMakeOnePatternPerStyleAndOneColorSpaceDictionary)
{
    pelkan_testing::Forms forms;
    const KorvatHandle first = forms.create();
    pelkan_testing::setHeader(first, {0, 0, 2479, 3507}, 300, "A1");
    // H1 and H2 share a style on one page, H3 repeats it on the next page, and H4 brings a new
    // one, 0x40000000, which becomes P3.
    addBox(first, "H1", 0x20000000, 0, 0xFFFFFF);
    addBox(first, "H2", 0x20000000, 0, 0xFFFFFF);
    const KorvatHandle second = forms.create();
    pelkan_testing::setHeader(second, {0, 0, 2479, 3507}, 300, "A2");
    addBox(second, "H3", 0x20000000, 0, 0xFFFFFF);
    addBox(second, "H4", 0x40000000, 0, 0xFFFFFF);

    Pages pages(0);
    const std::string page1 = pages.convert(first);
    // The object numbers are read from the cache rather than written down, so the test does not
    // depend on how many objects a page makes before its patterns.
    const int p1 = pages.context.PatternCache.at("P1");
    const std::string page2 = pages.convert(second);
    EXPECT_EQ(pages.context.PatternCache.at("P1"), p1) << "made once, on the first page";
    const int p3 = pages.context.PatternCache.at("P3");
    const std::string colorSpace =
        "/ColorSpace << /CS_Vorn [ /Pattern /DeviceRGB ] /CSVorn [ /DeviceRGB /Pattern ] >>";
    EXPECT_THAT(page1, HasSubstr("/Pattern << /P1 " + std::to_string(p1) + " 0 R >> " + colorSpace));
    EXPECT_THAT(page2, HasSubstr("/Pattern << /P1 " + std::to_string(p1) + " 0 R /P3 " + std::to_string(p3) +
                                 " 0 R >> " + colorSpace));
    // The first and last positions agree only if the text occurs no more than once, so a second
    // pattern object would show.
    EXPECT_EQ(page1.find("/PatternType"), page1.rfind("/PatternType")) << "one pattern object on page 1";
    EXPECT_EQ(page2.find("/PatternType"), page2.rfind("/PatternType")) << "only P3 is new on page 2";
}

// White text under the rectangle would add nothing a reader sees, only
// glyphs that text extractors read out of every page.
TEST(PageDrawing, WhiteOutIsAWhiteRectangleOverThePageWithoutText)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "A1");
    Pages pages(1);
    pages.convert(form);
    ASSERT_EQ(pages.context.PageFontKeys.size(), 2u) << "the page has fonts it could have written in";
    // The page is 594.96 x 841.68 points and the rectangle is five times that each way. It starts
    // two page widths to the left and four page heights below, so it runs from -1189.92 to 1784.88
    // across and from -3366.72 to 841.68 upwards, covering the page with its top edge exactly on
    // the page's.
    EXPECT_EQ(pages.content, "q 1 g 1 G -1189.920000 -3366.720000 2974.800000 4208.400000 re f Q\r");
}

TEST(PageDrawing, LabelIsItsTextOnOneLineInItsColour)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "A1");
    auto* label = addAtom<tagKorvatLabel>(form, "L1", {100, 100, 300, 200});
    label->head.foreground = 0x0000FF;
    KorvatSetAtomText(form, &label->head, std::string("Фамилия (по паспорту)"_cp1251).c_str());
    Pages pages(0);
    pages.convert(form);
    // The label's font is the second key of the page; its name is looked up since it becomes part
    // of the expected operators.
    const std::string font = pages.context.FontTable.at(pages.context.PageFontKeys[1]).Name;
    // Left aligned, its baseline one ascent below the top of the box.
    EXPECT_THAT(pages.content, ::testing::MatchesRegex("q  1 0 0 rg BT /" + font +
                                                       " 11 Tf 24 [0-9.]+ Td\\(.*\\) Tj ET Q\r"));
    // Parentheses delimit strings in PDF, so those inside the text must come out with a backslash
    // before them. HasSubstr compares plainly, so the backslashes are literal.
    EXPECT_THAT(pages.content, HasSubstr("(" + std::string("Фамилия \\(по паспорту\\)"_cp1251) + ")"));
}

TEST(PageNameField, IsAHiddenReadOnlyFieldNamingTheDocumentsZapfDingbats)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "A1");
    Pages pages(0);
    pages.context.NextNumber = 20; // ZapfDingbats then lies elsewhere than 6
    pages.convert(form);
    const int zadb = pages.context.FontTable.at("ZapfDingbats").Number;
    ASSERT_NE(zadb, 6);
    // The page itself was converted as object 20, and the field's /P entry has to refer to that
    // number.
    pages.context.PageObjectNumber = 20;
    // The page made its own name field; this one is looked at alone.
    pages.context.PageAnnots.clear();
    pages.context.PageFields.clear();
    CPdfHiddenField field(pages.context.NextNumber);
    ASSERT_TRUE(field.CreateHiddenField(&pages.context, "__LogPage_SubPage", "A1"));
    // The field takes a single object number, so the next object can follow directly.
    EXPECT_EQ(field.GetNextNumber(), field.GetNumber() + 1);
    EXPECT_EQ(pages.context.PageAnnots, std::vector<int>{field.GetNumber()});
    EXPECT_EQ(pages.context.PageFields, std::vector<int>{field.GetNumber()});
    const std::string written = bytesOf(field);
    // The entries are looked for one by one, so their order is left open. The /DA text stops after
    // the font size because the rest of it is not checked.
    for (const std::string entry : {"/Rect [ 0 0 0 0 ]", "/F 97", "/Ff 1", "/P 20 0 R", "/V (A1)", "/DV (A1)",
                                    "/DA (/ZaDb 0 Tf "})
        EXPECT_THAT(written, HasSubstr(entry));
    // The /DA entry only names the font; this reference must lead to the document's font object,
    // whatever its number.
    EXPECT_THAT(written, HasSubstr("/ZaDb " + std::to_string(zadb) + " 0 R"));
    EXPECT_THAT(written, Not(HasSubstr("/BS")));
    EXPECT_THAT(written, Not(HasSubstr("/BG")));
    EXPECT_THAT(written, Not(HasSubstr("/BC")));
}

} // namespace
