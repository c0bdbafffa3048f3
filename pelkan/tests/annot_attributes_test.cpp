// The attribute records a field builder fills from an atom: names, fonts,
// flags, check-box geometry, values, copies, the fitting of hand-printed
// fields to their cells, and where a label's text stands in its box.
//
// Measured figures come from Liberation Serif (the face that serves Times
// New Roman here) at an em of 1000: typographic ascent 1420 and descent -442
// of 2048 units give 693 and -216, the average width 1124 gives 549, and
// "Фамилия" advances 7979 units, 3896 thousandths of the em.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <korvat/atom_records.h>
#include <korvat/form_info.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "convert/pdf_annot_attributes.h"
#include "convert/pdf_attribute_variants.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_static_text_layout.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_page_fonts.h"

using namespace common::literals;
using pelkan_testing::addAtom;
using pelkan_testing::addFont;

namespace {

constexpr int kPageNode = 40;
constexpr int kPageObject = 3;

// A conversion standing on the one page of a fresh form at `dpi`, with the
// default face as F1 (object 5), ZapfDingbats as ZaDb (6) and bold Arial as
// F2 (7) already made.
class Page {
public:
    explicit Page(uint16_t dpi = 300) : node_(kPageNode)
    {
        form = forms.create();
        pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, dpi, "P1");
        tagKorvatInfo info{};
        KorvatGetInfo(form, &info);
        context.FormHandle = form;
        context.Transform = std::make_unique<CPdfPageTransform>(info, tagRect32{0, 0, 2480, 3508});
        context.PageObjectNumber = kPageObject;
        context.PageNode = &node_;
        context.FontTable[kDefaultFontKey] = {"F1", 5};
        context.FontTable["ZapfDingbats"] = {"ZaDb", 6};
        context.FontTable["ArialCyr,Bold"] = {"F2", 7};
    }

    // A conversion without a display context, as on a machine without fonts.
    void dropDisplay()
    {
        fonts::DeleteDC(context.DisplayDC);
        context.DisplayDC = nullptr;
    }

    // Atoms live in the form's own table, which an added atom may move:
    // each pointer serves until the next atom is added.
    tagKorvatText* text(const char* id, tagRect16 rect, uint32_t format = 0, int font = 0)
    {
        tagKorvatText* atom = addAtom<tagKorvatText>(form, fresh(id).c_str(), rect);
        atom->style.format = format;
        atom->style.font = static_cast<uint32_t>(font);
        atom->minChars = 0;
        atom->maxChars = 0;
        atom->subtype = 0;
        atom->cellWidth = 0;
        return atom;
    }

    tagKorvatMark* mark(const char* id, tagRect16 rect, uint32_t fieldBits = 0, bool pushButton = false)
    {
        tagKorvatMark* atom = addAtom<tagKorvatMark>(form, fresh(id).c_str(), rect);
        atom->field.fieldBits = fieldBits;
        atom->field.bits = pushButton ? 0x08 : 0;
        return atom;
    }

    tagKorvatLabel* label(tagRect16 rect, uint32_t format, int font, const char* text)
    {
        tagKorvatLabel* atom = addAtom<tagKorvatLabel>(form, fresh("").c_str(), rect);
        atom->style.format = format;
        atom->style.font = static_cast<uint32_t>(font);
        KorvatSetAtomText(form, &atom->head, text);
        return atom;
    }

    template <typename Record>
    Record* find(const char* id)
    {
        return reinterpret_cast<Record*>(KorvatGetAtom(form, id));
    }

    // IDs are unique in a form: an empty one becomes the next of #1, #2...
    std::string fresh(const char* id) { return *id ? id : "#" + std::to_string(++serial_); }

    pelkan_testing::Forms forms;
    KorvatHandle form = 0;
    CPdfConvContext context;

private:
    CPdfObject node_;
    int serial_ = 0;
};

tagRect16 rectOf(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

TEST(AnnotAttributes, StartsWithTheSharedColoursAndNothingSet)
{
    const AChkBoxAttributes box;
    EXPECT_EQ(box.text_color, SharedBlack());
    EXPECT_EQ(box.white_color, SharedWhite());
    EXPECT_EQ(box.grey_color, SharedGrey());
    EXPECT_EQ(SharedBlack(), AAnnotAttributes().text_color) << "made once";
    EXPECT_EQ(box.common_rect, nullptr);
    EXPECT_EQ(box.char_space, -1.0);
    EXPECT_EQ(box.border_style, -1);
    EXPECT_EQ(box.quadding, -1);
    EXPECT_EQ(box.optional, -1);
    EXPECT_EQ(box.font_name, "ZaDb");
    EXPECT_EQ(box.font_num, 6);
    EXPECT_EQ(box.caption, "8");
    EXPECT_EQ(box.on_name, "Yes");
    EXPECT_EQ(ACombAttributes().line_width, 1.44);
}

TEST(AnnotAttributes, TextFieldFillTakesNameFontAlignmentAndPlace)
{
    Page page;
    const int arial = addFont(page.form, "Arial", 700, 0);
    const int tahoma = addFont(page.form, "Tahoma", 400, 0); // not made for the page
    tagKorvatText* plain = page.text("AB12            ", rectOf(300, 600, 900, 700));
    std::strcpy(plain->field.caption, "Фамилия"_cp1251.c_str());
    plain->head.st |= FS_OPTIONAL;

    ATextAttributes record;
    record.Fill(&page.context, &plain->head);
    EXPECT_EQ(record.name, "AB12");
    EXPECT_EQ(record.tooltip, "Фамилия"_cp1251.view());
    EXPECT_EQ(record.font_name, "F1");
    EXPECT_EQ(record.font_num, 5);
    EXPECT_EQ(record.font_size, 11.0);
    EXPECT_EQ(record.page_num, kPageObject);
    EXPECT_EQ(record.parent_num, kPageNode);
    EXPECT_EQ(record.optional, 1);
    EXPECT_EQ(record.with_scripts, 1);
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.field_flags, 0);
    EXPECT_EQ(record.common_rect, &record.rect);
    EXPECT_EQ(record.inner_rect, &record.rect2);
    // 300 dpi: 300 px are 72 points; the page is 3508 px high.
    EXPECT_DOUBLE_EQ(record.rect.GetLeft(), 72.0);
    EXPECT_DOUBLE_EQ(record.rect.GetRight(), 216.0);
    EXPECT_DOUBLE_EQ(record.rect.GetTop(), (3508 - 600) * 72 / 300.0);
    EXPECT_DOUBLE_EQ(record.rect.GetBottom(), (3508 - 700) * 72 / 300.0);
    EXPECT_DOUBLE_EQ(record.rect2.GetLeft(), 0.0);
    EXPECT_DOUBLE_EQ(record.rect2.GetRight(), 144.0);
    EXPECT_DOUBLE_EQ(record.rect2.GetTop(), 24.0);

    struct Case {
        uint32_t format;
        int font;
        const char* fontName;
        double size;
        int32_t quadding;
        int32_t fieldFlags;
    };
    const Case cases[] = {
        {KT_CENTER, arial, "F2", 10.0, 1, 0},
        {KT_RIGHT, tahoma, "F1", 10.0, 2, 0},       // a face not made falls back on the default
        {KT_CENTER | KT_RIGHT, 0, "F1", 11.0, 2, 0}, // right wins
        {KT_WORDBREAK, 99, "F1", 11.0, -1, 0x1000}, // a font the form lacks: default face and size
    };
    for (const Case& c : cases) {
        ATextAttributes filled;
        filled.Fill(&page.context, &page.text("", rectOf(0, 0, 100, 50), c.format, c.font)->head);
        EXPECT_EQ(filled.font_name, c.fontName) << c.format;
        EXPECT_EQ(filled.font_size, c.size) << c.format;
        EXPECT_EQ(filled.quadding, c.quadding) << c.format;
        EXPECT_EQ(filled.field_flags, c.fieldFlags) << c.format;
    }

    // An ID and a caption that fill their slots have no terminator: the
    // record's next bytes stay out.
    tagKorvatText* full = page.text("ABCDEFGHIJKLMNOP", rectOf(0, 0, 100, 50));
    std::memset(full->field.caption, 'c', sizeof full->field.caption);
    full->field.bits = 'z';
    ATextAttributes bounded;
    bounded.Fill(&page.context, &full->head);
    EXPECT_EQ(bounded.name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(bounded.tooltip, std::string(64, 'c'));

    ATextAttributes blank;
    page.context.Mode = 0;
    blank.Fill(&page.context, &page.text("                ", rectOf(0, 0, 100, 50))->head);
    EXPECT_EQ(blank.name, "");
    EXPECT_EQ(blank.optional, -1);
    EXPECT_EQ(blank.with_scripts, 0);
}

TEST(AnnotAttributes, TextValueAndMaximumLengthOnOneLineOnly)
{
    Page page;
    tagKorvatText* single = page.text("A", rectOf(0, 0, 300, 60));
    single->maxChars = 20;
    single->minChars = 3;
    KorvatSetValue(page.form, &single->head, "Иванов"_cp1251.c_str());
    tagKorvatText* several = page.text("B", rectOf(0, 0, 300, 60), KT_WORDBREAK);
    several->maxChars = 20;

    ATextAttributes one;
    one.Fill(&page.context, &page.find<tagKorvatText>("A")->head);
    EXPECT_EQ(one.value, "Иванов"_cp1251.view());
    EXPECT_EQ(one.def_value, one.value);
    EXPECT_EQ(one.max_len, 20);
    EXPECT_EQ(one.least_len, 3);

    ATextAttributes lines;
    lines.Fill(&page.context, &several->head);
    EXPECT_EQ(lines.value, "");
    EXPECT_EQ(lines.def_value, "");
    EXPECT_EQ(lines.max_len, -1);
}

TEST(AnnotAttributes, CheckBoxBorderAndSizeFollowItsSmallerSide)
{
    Page page(72); // a form pixel is a point
    struct Case {
        int width, height;
        double border, size;
    };
    const Case cases[] = {
        {30, 18, 1, 25.6}, // 18/12 = 1
        {60, 60, 3, 86.4}, // 60/12 = 5, at most 3
        {10, 10, 1, 12.8}, // 10/12 truncates to 0, at least 1
        {36, 40, 3, 48.0}, // exactly 3
        {24, 30, 2, 32.0},
    };
    for (const Case& c : cases) {
        AChkBoxAttributes box;
        box.Fill(&page.context, &page.mark("", rectOf(100, 100, 100 + c.width, 100 + c.height))->head);
        EXPECT_EQ(box.border_width, c.border) << c.width << " x " << c.height;
        EXPECT_NEAR(box.font_size, c.size, 1e-9) << c.width << " x " << c.height;
        EXPECT_EQ(box.border_style, 'S');
        EXPECT_EQ(box.font_name, "ZaDb");
        EXPECT_EQ(box.font_num, 6);
        // The inner box keeps the border held before the fill: none.
        EXPECT_DOUBLE_EQ(box.rect2.GetLeft(), 0.0);
        EXPECT_DOUBLE_EQ(box.rect2.GetRight(), c.width);
    }

    AChkBoxAttributes framed;
    framed.border_width = 2.0;
    framed.Fill(&page.context, &page.mark("", rectOf(0, 0, 30, 18))->head);
    EXPECT_DOUBLE_EQ(framed.rect2.GetLeft(), 2.0);
    EXPECT_DOUBLE_EQ(framed.rect2.GetBottom(), 2.0);
    EXPECT_DOUBLE_EQ(framed.rect2.GetRight(), 28.0);
    EXPECT_DOUBLE_EQ(framed.rect2.GetTop(), 16.0);
}

TEST(AnnotAttributes, MarkFlagsAndThePushButtonThatIsNeverPrinted)
{
    Page page(72);
    constexpr uint32_t kReadOnly = 0x2, kDisabled = 0x4, kInvisible = 0x8;
    struct Case {
        uint32_t bits;
        bool button;
        int32_t flags, fieldFlags;
    };
    const Case cases[] = {
        {0, false, 0x04, 0},
        {kReadOnly, false, 0x04, 0x1},
        {kDisabled, false, 0x04, 0x1},
        {kInvisible | kReadOnly, false, 0x20, 0},
        {0, true, 0, 0x10004},
        {kReadOnly, true, 0, 0x10005},
        {kInvisible, true, 0x20, 0x10004},
    };
    for (const Case& c : cases) {
        AButtonAttributes record;
        record.Fill(&page.context, &page.mark("", rectOf(0, 0, 80, 30), c.bits, c.button)->head);
        EXPECT_EQ(record.flags, c.flags) << c.bits << (c.button ? " button" : " box");
        EXPECT_EQ(record.field_flags, c.fieldFlags) << c.bits << (c.button ? " button" : " box");
    }

    tagKorvatMark* button = page.mark("Btn", rectOf(0, 0, 80, 30), 0, true);
    std::strcpy(button->field.caption, "Печать"_cp1251.c_str());
    AButtonAttributes record;
    record.Fill(&page.context, &button->head);
    EXPECT_EQ(record.border_style, 'B');
    EXPECT_EQ(record.border_width, 1.0);
    EXPECT_EQ(record.font_size, 15.0) << "half the height without a font of its own";
    EXPECT_EQ(record.font_name, "F1");
    EXPECT_EQ(record.caption, "Печать"_cp1251.view());
    EXPECT_EQ(record.down_caption, record.caption);
    EXPECT_EQ(record.rollover_caption, "");
    // The inner box ignores the border the fill itself sets.
    EXPECT_DOUBLE_EQ(record.rect2.GetLeft(), 0.0);
}

TEST(AnnotAttributes, CheckBoxIsOnForAValueFromByte0x80)
{
    Page page;
    struct Case {
        const char* value; // null: undefined
        bool checked;
    };
    const Case cases[] = {{"X", false}, {"\x7F", false}, {"\x80", true}, {"\xC6", true}, {nullptr, false}};
    for (const Case& c : cases) {
        tagKorvatMark* mark = page.mark("", rectOf(0, 0, 50, 50));
        if (c.value)
            KorvatSetValue(page.form, &mark->head, c.value);
        else
            KorvatResetValue(page.form, &mark->head);
        AChkBoxAttributes box;
        box.Fill(&page.context, &mark->head);
        EXPECT_EQ(box.checked, c.checked) << (c.value ? int(static_cast<unsigned char>(*c.value)) : -1);
    }
}

TEST(AnnotAttributes, CopiesShareTheSourceRectangleAndTheTextCopyDropsTheValue)
{
    Page page;
    tagKorvatText* atom = page.text("Name", rectOf(0, 0, 300, 60), KT_RIGHT);
    atom->maxChars = 12;
    KorvatSetValue(page.form, &atom->head, "abc");
    ATextAttributes source;
    source.Fill(&page.context, &atom->head);

    const AAnnotAttributes copy(source);
    EXPECT_EQ(copy.common_rect, &source.rect);
    EXPECT_EQ(copy.inner_rect, &source.rect2);
    EXPECT_EQ(copy.name, "Name");
    EXPECT_EQ(copy.quadding, 2);

    const ATextAttributes text(static_cast<const AAnnotAttributes&>(source));
    EXPECT_EQ(text.common_rect, &source.rect);
    EXPECT_EQ(text.name, "Name");
    EXPECT_EQ(text.font_name, "F1");
    EXPECT_EQ(text.value, "");
    EXPECT_EQ(text.def_value, "");
    EXPECT_EQ(text.max_len, -1);
    EXPECT_EQ(text.quadding, -1);
}

// Cells at 300 dpi: a pitch of 0 is a fifth of an inch, 60 px or 14.4 points.
TEST(CellFitting, RectangleSnapsToWholeCellsRoundedToTheNearest)
{
    Page page;
    struct Case {
        int width;     // form pixels
        int16_t pitch; // tenths of a form pixel; 0 the default
        int cells;
        double cellPoints;
    };
    const Case cases[] = {
        {300, 0, 5, 14.4},
        {156, 0, 3, 14.4},   // 2.6 cells
        {144, 0, 2, 14.4},   // 2.4 cells
        {150, 0, 3, 14.4},   // 2.5 cells: half away from zero
        {260, 500, 5, 12.0}, // 5.2 cells of 50 px
        {300, 455, 7, 10.8}, // 6.59 cells; the pitch drawn is the whole 45 px
    };
    for (const Case& c : cases) {
        tagKorvatText* atom = page.text("", rectOf(500, 100, 500 + c.width, 160));
        atom->cellWidth = c.pitch;
        KorvatSetValue(page.form, &atom->head, "ABC");
        ACombAttributes comb;
        comb.border_width = 2.0;
        comb.Fill(&page.context, &atom->head);
        EXPECT_EQ(comb.cell_count, c.cells) << c.width << '/' << c.pitch;
        EXPECT_NEAR(comb.cell_pitch, c.cellPoints, 1e-9) << c.width << '/' << c.pitch;
        EXPECT_DOUBLE_EQ(comb.rect.GetLeft(), 120.0);
        EXPECT_NEAR(comb.rect.GetWidth(), c.cells * c.cellPoints, 1e-9) << c.width << '/' << c.pitch;
        EXPECT_EQ(comb.border_width, 0.0);
        EXPECT_EQ(comb.value, "") << "a hand-printed widget carries no value";
        EXPECT_EQ(comb.def_value, "");
        EXPECT_EQ(comb.line_width, 1.44);
        EXPECT_EQ(comb.char_space, -1.0) << "no font is measured";
    }
}

TEST(CellFitting, HandPrintSpacingCentresEachGlyphInItsCell)
{
    Page page;
    tagKorvatText* atom = page.text("H", rectOf(500, 100, 800, 160));

    ATextAttributes measured;
    measured.FillHpr(&page.context, &atom->head);
    // 14.4 - 0.549 * 11 points of Liberation Serif's average width.
    const double spacing = 14.4 - 0.549 * 11;
    EXPECT_NEAR(measured.char_space, spacing, 1e-9);
    EXPECT_NEAR(measured.rect.GetLeft(), 120.0 + spacing / 2, 1e-9);
    EXPECT_NEAR(measured.rect.GetRight(), 192.0, 1e-9);
    EXPECT_EQ(measured.border_width, 0.0);

    page.dropDisplay();
    ATextAttributes unmeasured;
    unmeasured.FillHpr(&page.context, &atom->head);
    EXPECT_EQ(unmeasured.char_space, -1.0);
    EXPECT_NEAR(unmeasured.rect.GetLeft(), 119.5, 1e-9) << "half the unset spacing";
    EXPECT_NEAR(unmeasured.rect.GetRight(), 192.0, 1e-9);
}

TEST(CellFitting, ComboOverCellsIsFittedAndMeasuredOtherKindsKeepTheirBox)
{
    Page page;
    tagKorvatText* cells = page.text("K", rectOf(500, 100, 800, 160));
    cells->maxChars = 5;
    cells->minChars = 2;
    cells->vocBits = 0xA0;
    tagKorvatText* typed = page.text("L", rectOf(500, 100, 800, 160));
    typed->subtype = 1;

    AComboAttributes combo;
    EXPECT_EQ(combo.border_width, 0.0);
    combo.Fill(&page.context, &page.find<tagKorvatText>("K")->head);
    EXPECT_EQ(combo.max_len, 5);
    EXPECT_EQ(combo.least_len, 2);
    EXPECT_EQ(combo.cell_count, -1);
    EXPECT_EQ(combo.field_kind, -96) << "the byte sign-extended";
    EXPECT_NEAR(combo.char_space, 14.4 - 0.549 * 11, 1e-9);
    EXPECT_NEAR(combo.rect.GetLeft(), 120.0, 1e-9) << "a combo box keeps its left side";
    EXPECT_NEAR(combo.rect.GetWidth(), 72.0, 1e-9);

    AComboAttributes other;
    other.Fill(&page.context, &typed->head);
    EXPECT_EQ(other.char_space, -1.0);
    EXPECT_EQ(other.max_len, -1);
    EXPECT_NEAR(other.rect.GetWidth(), 72.0, 1e-9);

    page.dropDisplay();
    AComboAttributes unmeasured;
    unmeasured.Fill(&page.context, &page.find<tagKorvatText>("K")->head);
    EXPECT_EQ(unmeasured.char_space, -1.0);
    EXPECT_NEAR(unmeasured.rect.GetWidth(), 72.0, 1e-9);
}

// A label of 144 x 24 points holding "Фамилия" in Times New Roman (Cyrillic)
// at 10 points: 38 points wide, ascent 6.93, descent 2.16.
TEST(StaticTextLayout, AlignmentBitsPlaceTheCyrillicLabel)
{
    Page page;
    const int times = addFont(page.form, "Times New Roman", 400, 0, 204);
    struct Case {
        uint32_t format;
        double x, y;
    };
    const Case cases[] = {
        {0, 0, 24 - 6.93},
        {KT_CENTER, 53, 24 - 6.93},
        {KT_RIGHT, 106, 24 - 6.93},
        {KT_CENTER | KT_RIGHT, 106, 24 - 6.93},
        {KT_VCENTER, 0, (24 - 9.09) / 2},
        {KT_BOTTOM, 0, 2.16},
        {KT_VCENTER | KT_BOTTOM | KT_CENTER, 53, 2.16},
    };
    for (const Case& c : cases) {
        tagKorvatLabel* label = page.label(rectOf(300, 1000, 900, 1100), c.format, times, "Фамилия"_cp1251.c_str());
        const AStaticTextLayout layout(&page.context, &label->head);
        EXPECT_EQ(layout.text, "Фамилия"_cp1251.view());
        EXPECT_EQ(layout.font_name, "F1");
        EXPECT_EQ(layout.font_num, 5);
        EXPECT_EQ(layout.font_size, 10.0);
        EXPECT_DOUBLE_EQ(layout.rect.GetWidth(), 144.0);
        EXPECT_NEAR(layout.text_x, c.x, 1e-9) << c.format;
        EXPECT_NEAR(layout.text_y, c.y, 1e-9) << c.format;
    }

    tagKorvatLabel* plain = page.label(rectOf(300, 1000, 900, 1100), KT_RIGHT, 0, "Имя"_cp1251.c_str());
    const AStaticTextLayout fallback(&page.context, &plain->head);
    EXPECT_EQ(fallback.font_name, "F1");
    EXPECT_EQ(fallback.font_size, 11.0);
    // 3717 units of 2048 at 11 points: 19.96, truncated to 19.
    EXPECT_NEAR(fallback.text_x, 144 - 19, 1e-9);

    page.dropDisplay();
    const AStaticTextLayout unmeasured(&page.context, &plain->head);
    EXPECT_EQ(unmeasured.text_x, 0.0);
    EXPECT_EQ(unmeasured.text_y, 0.0);
    EXPECT_EQ(unmeasured.font_name, "F1");
}

// The same font in a box of 144 x 48 points, marked to wrap: each line is
// aligned on its own, the first baseline lies the font's cell ascent (8.91)
// below the top and each next one a cell height (11.07) lower, as the
// printed sheet stacks them; the vertical bits are not used.
TEST(StaticTextLayout, WrappedLabelIsLaidOutInLinesInsideItsBox)
{
    Page page;
    const int times = addFont(page.form, "Times New Roman", 400, 0, 204);
    const std::string word("Фамилия"_cp1251.c_str());
    const std::string three = word + " " + word + " " + word;
    struct Case {
        uint32_t format;
        std::string text;
        std::vector<std::string> lines;
        double lastX; // of the last line, "Фамилия" 38 points wide
    };
    const Case cases[] = {
        {KT_WORDBREAK, three + " " + word, {three, word}, 0},
        {KT_WORDBREAK | KT_CENTER | KT_BOTTOM, three + "  " + word, {three, word}, 53},
        {KT_WORDBREAK | KT_RIGHT | KT_VCENTER, word + "\r\n" + word, {word, word}, 106},
        {KT_WORDBREAK, word + "\r\n\r\n" + word, {word, word}, 0},
    };
    for (const Case& c : cases) {
        tagKorvatLabel* label = page.label(rectOf(300, 1000, 900, 1200), c.format, times, c.text.c_str());
        const AStaticTextLayout layout(&page.context, &label->head);
        ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.format;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(layout.lines[i].text, c.lines[i]) << c.format << ", line " << i;
        EXPECT_NEAR(layout.lines.front().y, 48 - 8.91, 1e-9) << c.format;
        // An empty line between two keeps its place.
        const double gaps = c.text.find("\r\n\r\n") != std::string::npos ? 2 : 1;
        EXPECT_NEAR(layout.lines.back().y, 48 - 8.91 - gaps * 11.07, 1e-9) << c.format;
        EXPECT_NEAR(layout.lines.back().x, c.lastX, 1e-9) << c.format;
        EXPECT_EQ(layout.text_x, layout.lines.front().x);
        EXPECT_EQ(layout.text_y, layout.lines.front().y);
    }

    tagKorvatLabel* single = page.label(rectOf(300, 1000, 900, 1200), KT_CENTER, times, (three + " " + word).c_str());
    EXPECT_TRUE(AStaticTextLayout(&page.context, &single->head).lines.empty()) << "without the bit: one line";
}

} // namespace
