// The widget dictionaries of the fields and their shared entries (DA, MK,
// BS, AP), byte for byte, with the failures that leave a dictionary half
// filled; and the boxes drawn behind a hand-printed field's cells.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/cp1251_literal.h"
#include "convert/pdf_hpr_ground.h"
#include "convert/pdf_widgets.h"
#include "objects/pdf_colors.h"
#include "pdf_testing.h"

using namespace common::literals;
using pelkan_testing::bytesOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The entries between "<< \r" and ">> \r" of a written object.
std::string entriesOf(CPdfObject& object)
{
    const std::string bytes = bytesOf(object);
    // The first opening and the last closing mark are taken, so dictionaries nested in the entries
    // stay whole. The 4 skips "<< \r" itself.
    const std::size_t open = bytes.find("<< \r") + 4;
    const std::size_t close = bytes.rfind(">> \rendobj");
    return bytes.substr(open, close - open);
}

std::string daOf(const AAnnotAttributes& aa)
{
    return bytesOf(ADAString(aa));
}

// What a throwing call said; "" when it did not throw.
template <typename Call>
std::string wrongParams(Call call)
{
    // Only CPE_WrongParams is caught; another exception escapes and fails the test. The message is
    // copied into the returned string before the exception object goes away.
    try {
        call();
    } catch (const CPE_WrongParams& error) {
        return error.what();
    }
    return "";
}

TEST(WidgetEntries, DefaultAppearanceText)
{
    CPdfNonStrokingGrayColor black(0.0);
    struct Case {
        double size;
        double spacing;
        bool colour;
        const char* text;
    };
    // A negative size leaves out the number, while 0 is written, since PDF reads it as automatic
    // size. Spacing appears only above 0.0001: that very value is dropped and 0.00011 is kept.
    // Sizes are rounded to six significant digits, so 10.6666666 becomes 10.6667.
    const Case cases[] = {
        {10, 2.5, true, "(/F101 10 Tf  0 g 2.5 Tc)"},
        {0, -1, true, "(/F101 0 Tf  0 g)"},
        {-1, -1, true, "(/F101 Tf  0 g)"},
        {10.6666666, 0.0001, false, "(/F101 10.6667 Tf)"},
        {12, 0.00011, false, "(/F101 12 Tf 0.00011 Tc)"},
    };
    for (const Case& c : cases) {
        AAnnotAttributes aa;
        aa.font_name = "F101";
        aa.font_size = c.size;
        aa.char_space = c.spacing;
        // A null colour leaves the colour operator out.
        aa.text_color = c.colour ? static_cast<CPdfNonStrokingColor*>(&black) : nullptr;
        EXPECT_EQ(daOf(aa), c.text);
    }
    // Only name and size are set here: a new record already points at the shared black and asks
    // for no character spacing.
    AAnnotAttributes shared;
    shared.font_name = "F1";
    shared.font_size = 11;
    EXPECT_EQ(daOf(shared), "(/F1 11 Tf  0 0 0 rg)") << "the shared black";

    // The message ends with the font name it complains about, which is empty in a new record.
    EXPECT_EQ(wrongParams([] { daOf(AAnnotAttributes()); }), "ADAString() aa->font_name=");
}

TEST(WidgetEntries, CharacteristicsBorderStyleAndAppearanceKeepOnlyWhatIsGiven)
{
    const CPdfRGBColor blue(0, 0, 1);
    const CPdfGrayColor grey(0.5);
    const std::string caption = "8", empty, cyrillic = "Да"_cp1251.c_str();
    // An empty caption counts like a missing one and a rotation of 0 is not written, so the
    // dictionary has no entries.
    EXPECT_EQ(AWidgetMKDictionary(nullptr, nullptr, &empty, nullptr, &empty, 0).GetCount(), 0u);
    EXPECT_EQ(bytesOf(AWidgetMKDictionary(&blue, &grey, &caption, &cyrillic, nullptr, 90)),
              "<< /BC [ 0 0 1 ] /BG [ 0.5 ] /CA (8) /AC (\xFE\xFF\x04\x14\x04\x30) /R 90 >>");

    struct Case {
        double width;
        int32_t style;
        const char* bytes;
    };
    // -1 means "not given" for either value. A width of 0 is a given value and is written, and the
    // style is the character that becomes the name, 'S' giving /S.
    const Case cases[] = {
        {0, -1, "<< /W 0 >>"},
        {1, 'S', "<< /W 1 /S /S >>"},
        {-1, 'B', "<< /S /B >>"},
        {-1, -1, "<< >>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesOf(ABorderStyleDictionary(c.width, c.style, nullptr)), c.bytes) << c.width << ' ' << c.style;
    // A count of 0 is what tells an empty dictionary apart, although it would still be written as
    // "<< >>".
    EXPECT_EQ(ABorderStyleDictionary(-1, -1, nullptr).GetCount(), 0u);

    // The normal appearance is passed by reference and so must exist; the other two are pointers
    // and may be null.
    const CPdfReference up(11, 0, "R"), down(12, 0, "R");
    EXPECT_EQ(bytesOf(AAppearanceDictionary(up, nullptr, nullptr)), "<< /N 11 0 R >>");
    EXPECT_EQ(bytesOf(AAppearanceDictionary(up, &down, &up)), "<< /N 11 0 R /D 12 0 R /R 11 0 R >>");
}

// A check box of 30 x 18 points as the fill makes it, on page 3 under the
// page field 40, with appearances 11 (on) and 12 (off).
AChkBoxAttributes checkBox()
{
    // Caption, font name and on name stay at their defaults, which the expected texts show as (8),
    // /ZaDb and /Yes. A new record is also unchecked, so a test wanting the on state must set
    // `checked`.
    AChkBoxAttributes aa;
    aa.rect.Set(100, 200, 130, 218);
    aa.common_rect = &aa.rect;
    aa.name = "Box";
    aa.tooltip = "Tip";
    aa.font_size = 25.6;
    aa.border_width = 1;
    aa.border_style = 'S';
    aa.flags = 4;
    aa.field_flags = 1;
    aa.page_num = 3;
    aa.parent_num = 40;
    aa.OnStrm = 11;
    aa.OffStrm = 12;
    return aa;
}

TEST(CheckBoxWidget, EntriesInOrderWithoutTheGarbledCaptions)
{
    AChkBoxAttributes aa = checkBox();
    aa.checked = true;
    const CPdfStrokingRGBColor blue(0, 0, 1);
    aa.border_color = const_cast<CPdfStrokingRGBColor*>(&blue);
    // The map sorts by key, so /AA lists Bl, F, Fo, K whatever the order given here.
    std::map<std::string, int> actions{{"K", 21}, {"Fo", 22}, {"F", 23}, {"Bl", 24}};
    aa.actions = &actions;
    APdfChkBox box(9);
    box.CreateChkBox(aa);
    // The pressed and rollover captions stay out: a two-byte text of FE FF
    // would show as "юя" in the box.
    EXPECT_EQ(entriesOf(box), "/Type /Annot \r/Subtype /Widget \r/Rect [ 100 200 130 218 ] \r/Ff 1 \r/F 4 \r"
                              "/P 3 0 R \r/Parent 40 0 R \r/FT /Btn \r/T (Box) \r/DA (/ZaDb 25.6 Tf  0 0 0 rg) \r"
                              "/TU (Tip) \r/MK << /BC [ 0 0 1 ] /CA (8) >> \r/BS << /W 1 /S /S >> \r"
                              "/AP << /N << /Yes 11 0 R /Off 12 0 R >> /D << /Yes 11 0 R /Off 12 0 R >> >> \r"
                              "/V /Yes \r/DV /Yes \r/AS /Yes \r"
                              "/AA << /Bl 24 0 R /F 23 0 R /Fo 22 0 R /K 21 0 R >> \r");
}

TEST(CheckBoxWidget, StatesFollowCheckedWhateverTheOnName)
{
    struct Case {
        bool checked;
        const char* onName;
        const char* state;
        const char* onNameAfter;
    };
    // An unchecked box is /Off and leaves the on name alone. A checked one takes the on name for
    // V, DV and AS; if it is empty, CreateChkBox uses "Yes" and also stores it in the caller's
    // record.
    const Case cases[] = {
        {false, "Ja", "/Off", "Ja"},
        {true, "", "/Yes", "Yes"},
        {true, "Ja", "/Ja", "Ja"},
    };
    for (const Case& c : cases) {
        AChkBoxAttributes aa = checkBox();
        aa.checked = c.checked;
        aa.on_name = c.onName;
        APdfChkBox box(9);
        box.CreateChkBox(aa);
        const std::string entries = entriesOf(box);
        const std::string state = c.state;
        EXPECT_THAT(entries, HasSubstr("/V " + state + " \r/DV " + state + " \r/AS " + state + " \r")) << c.onName;
        EXPECT_THAT(entries, HasSubstr("/N << /Yes 11 0 R /Off 12 0 R >>")) << "keys independent of the on name";
        EXPECT_EQ(aa.on_name, c.onNameAfter);
    }
}

TEST(CheckBoxWidget, FailuresStopWhereTheyHappenMissingAppearancesOnlyDropAP)
{
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(AChkBoxAttributes&);
        const char* message;
        const char* lastEntry; // the dictionary's last entry once stopped
    };
    // Entries are written one after another, so an exception leaves those already added. The last
    // entry shows where each check stands: the rectangle before /Rect, the name after /FT, the
    // font name after /T.
    const Case cases[] = {
        {[](AChkBoxAttributes& aa) { aa.common_rect = nullptr; },
         "APdfChkBox::CreateChkBox() aa->common_rect = NULL", "/Subtype /Widget \r"},
        {[](AChkBoxAttributes& aa) { aa.name.clear(); }, "APdfChkBox::CreateChkBox() aa->name.size() = 0",
         "/FT /Btn \r"},
        {[](AChkBoxAttributes& aa) { aa.font_name.clear(); }, "ADAString() aa->font_name=", "/T (Box) \r"},
    };
    for (const Case& c : cases) {
        AChkBoxAttributes aa = checkBox();
        c.spoil(aa);
        APdfChkBox box(9);
        EXPECT_EQ(wrongParams([&] { box.CreateChkBox(aa); }), c.message);
        EXPECT_THAT(entriesOf(box), EndsWith(c.lastEntry)) << c.message;
    }

    // /AP needs both numbers to be positive: one missing appearance drops the whole entry, not
    // just its own half. Nothing is thrown, and the states are still written.
    for (const auto& [on, off] : {std::pair{0, 12}, std::pair{11, 0}, std::pair{-1, -1}}) {
        AChkBoxAttributes aa = checkBox();
        aa.OnStrm = on;
        aa.OffStrm = off;
        APdfChkBox box(9);
        EXPECT_EQ(wrongParams([&] { box.CreateChkBox(aa); }), "");
        const std::string entries = entriesOf(box);
        EXPECT_THAT(entries, Not(HasSubstr("/AP"))) << on << ' ' << off;
        EXPECT_THAT(entries, EndsWith("/BS << /W 1 /S /S >> \r/V /Off \r/DV /Off \r/AS /Off \r")) << on << ' ' << off;
    }

    // Nothing to characterise or frame: neither MK nor BS.
    AChkBoxAttributes bare = checkBox();
    // The caption must be cleared because a new record holds "8", and the border width must be -1
    // because 0 would still write /W 0.
    bare.caption.clear();
    bare.border_width = -1;
    bare.border_style = -1;
    APdfChkBox box(9);
    box.CreateChkBox(bare);
    EXPECT_THAT(entriesOf(box), Not(HasSubstr("/MK")));
    EXPECT_THAT(entriesOf(box), Not(HasSubstr("/BS")));
}

// A text field of the fill, on page 3 under the page field 40.
ATextAttributes textField()
{
    // Tooltip, value, flags and actions stay unset, so a test sees their entries only if it fills
    // them itself.
    ATextAttributes aa;
    aa.rect.Set(100, 200, 300, 220);
    aa.common_rect = &aa.rect;
    aa.name = "Name";
    aa.font_name = "F1";
    aa.font_num = 5;
    aa.font_size = 11;
    aa.page_num = 3;
    aa.parent_num = 40;
    return aa;
}

TEST(TextWidget, EntriesInOrder)
{
    ATextAttributes aa = textField();
    // The same kind of text is written in two ways: the field name as a hex string, the values as
    // literal strings. Both hold UTF-16BE after the mark FE FF.
    aa.name = "Фамилия"_cp1251.c_str();
    aa.tooltip = "Tip";
    aa.value = aa.def_value = "Иванов"_cp1251.c_str();
    aa.max_len = 20;
    aa.quadding = 2;
    aa.flags = 4;
    // 0x1000 is 4096 in the written entry, the multiline flag of text fields.
    aa.field_flags = 0x1000;
    std::map<std::string, int> actions{{"K", 21}};
    aa.actions = &actions;
    APdfTextAnnot text(10);
    // The second argument is the object number of the normal appearance; 0, as in the next test,
    // leaves /AP out.
    EXPECT_TRUE(text.CreateTextAnnot(aa, 14));
    // И в а н о в as 0418 0432 0430 043D 043E 0432. The value also serves as the caption in MK.
    const std::string ivanov = "(\xFE\xFF\x04\x18\x04\x32\x04\x30\x04\x3D\x04\x3E\x04\x32)";
    EXPECT_EQ(entriesOf(text), "/Type /Annot \r/Subtype /Widget \r/Rect [ 100 200 300 220 ] \r/H /O \r/F 4 \r"
                               "/Ff 4096 \r/P 3 0 R \r/T <feff04240430043c0438043b0438044f> \r/Parent 40 0 R \r"
                               "/FT /Tx \r/TU (Tip) \r/MaxLen 20 \r/V " +
                                   ivanov + " \r/DV " + ivanov + " \r/BS << /W 0 >> \r/MK << /CA " + ivanov +
                                   " >> \r/DA (/F1 11 Tf  0 0 0 rg) \r/DR << /Font << /F1 5 0 R >> >> \r"
                                   "/AP << /N 14 0 R >> \r/AA << /K 21 0 R >> \r/Q 2 \r");
}

TEST(TextWidget, OptionalEntriesAndFailures)
{
    struct Case {
        int32_t quadding, maxLen, parent, page;
        const char* present;
        const char* absent;
    };
    // Each row pairs an entry that must appear with one that must not. A quadding of 0 is the PDF
    // default and is left out, as are a length that is not positive and a parent or page of 0. The
    // last row also shows that zero flags write neither /F nor /Ff.
    const Case cases[] = {
        {0, 0, 0, 0, "/FT /Tx", "/Q "},
        {-1, -5, 0, 0, "/FT /Tx", "/MaxLen"},
        {1, 1, 40, 3, "/Q 1 \r", "/AP"},
        {2, 1, 40, 3, "/MaxLen 1 \r", "/V "},
        {-1, -1, 0, 0, "/H /O \r/T (Name) \r/FT /Tx", "/Parent"},
    };
    for (const Case& c : cases) {
        ATextAttributes aa = textField();
        aa.quadding = c.quadding;
        aa.max_len = c.maxLen;
        aa.parent_num = c.parent;
        aa.page_num = c.page;
        APdfTextAnnot text(10);
        EXPECT_TRUE(text.CreateTextAnnot(aa, 0));
        EXPECT_THAT(entriesOf(text), HasSubstr(c.present)) << c.present;
        EXPECT_THAT(entriesOf(text), Not(HasSubstr(c.absent))) << c.absent;
    }

    ATextAttributes noRect = textField();
    noRect.common_rect = nullptr;
    APdfTextAnnot first(10);
    // A missing rectangle or name makes the function return false, while a missing font name
    // throws from ADAString. In each case the entries added so far remain, so a caller must not
    // write the object after a failure.
    EXPECT_FALSE(first.CreateTextAnnot(noRect, 0));
    EXPECT_EQ(entriesOf(first), "/Type /Annot \r/Subtype /Widget \r");

    ATextAttributes noName = textField();
    noName.name.clear();
    APdfTextAnnot second(10);
    EXPECT_FALSE(second.CreateTextAnnot(noName, 0));
    EXPECT_THAT(entriesOf(second), EndsWith("/H /O \r/P 3 0 R \r"));

    ATextAttributes noFont = textField();
    noFont.font_name.clear();
    APdfTextAnnot third(10);
    EXPECT_EQ(wrongParams([&] { third.CreateTextAnnot(noFont, 0); }), "ADAString() aa->font_name=");
    EXPECT_THAT(entriesOf(third), EndsWith("/BS << /W 0 >> \r"));
}

TEST(FieldName, AsciiKeepsItsBytesOtherNamesAreTextStrings)
{
    struct Case {
        std::string name;
        const char* written;
    };
    // One byte beyond ASCII turns the whole name into UTF-16: "A\xB9" becomes 0041 2116, the Latin
    // letter included. Pure ASCII stays a literal string with its parentheses escaped.
    const Case cases[] = {
        {"Name_1 (a)", "(Name_1 \\(a\\))"},
        {"Дата"_cp1251.c_str(), "<feff0414043004420430>"},
        {"A\xB9", "<feff00412116>"}, // № beyond Latin-1
        {"\xAB" "x", "<feff00ab0078>"}, // « within Latin-1 still written as UTF-16
    };
    for (const Case& c : cases) {
        CPdfDictionary dictionary;
        AddFieldName(dictionary, c.name);
        EXPECT_EQ(bytesOf(dictionary), std::string("<< /T ") + c.written + " >>") << c.written;
    }
}

AComboAttributes comboBox(const AOptionList* options)
{
    AComboAttributes aa;
    aa.rect.Set(100, 200, 172, 220);
    aa.common_rect = &aa.rect;
    aa.name = "Kind";
    aa.font_name = "F1";
    aa.font_size = 11;
    aa.page_num = 3;
    aa.parent_num = 40;
    aa.value = "2";
    // The record only holds the pointer, so the list must outlive the record's use.
    aa.options = options;
    return aa;
}

TEST(ComboBoxWidget, EntriesInOrderComboFlagAlwaysSet)
{
    const AOptionList options = {{"1", "Первый"_cp1251.c_str()}, {"2", "Second"}};
    AComboAttributes aa = comboBox(&options);
    APdfComboBox combo(11);
    EXPECT_TRUE(combo.CreateComboBox(aa, 15));
    // The combo flag 131072 is added to the record's flags: 0 gives 131072, and 1 in the second
    // case gives 131073. Unlike the text field, the combo box writes /F even when it is 0.
    EXPECT_EQ(entriesOf(combo),
              "/Type /Annot \r/Subtype /Widget \r/Rect [ 100 200 172 220 ] \r/F 0 \r/P 3 0 R \r/T (Kind) \r/FT /Ch \r"
              "/MK << /CA (2) >> \r/BS << /W 0 >> \r/DA (/F1 11 Tf  0 0 0 rg) \r/Ff 131072 \r/AP << /N 15 0 R >> \r"
              "/Opt [ [ (1) (\xFE\xFF\x04\x1F\x04\x35\x04\x40\x04\x32\x04\x4B\x04\x39) ] [ (2) (Second) ] ] \r"
              "/V (2) \r/DV (2) \r/Parent 40 0 R \r");

    // An empty list still writes /Opt, an empty name /T () and an empty value /V () and /DV ().
    // Only MK disappears, for lack of a caption.
    const AOptionList none;
    AComboAttributes empty = comboBox(&none);
    empty.value.clear();
    empty.name.clear();
    empty.field_flags = 1;
    empty.page_num = 0;
    empty.parent_num = 0;
    APdfComboBox bare(11);
    EXPECT_TRUE(bare.CreateComboBox(empty, 0));
    // No reference to object 0, the head of the free list.
    EXPECT_EQ(entriesOf(bare), "/Type /Annot \r/Subtype /Widget \r/Rect [ 100 200 172 220 ] \r/F 0 \r/T () \r"
                               "/FT /Ch \r/BS << /W 0 >> \r/DA (/F1 11 Tf  0 0 0 rg) \r/Ff 131073 \r/Opt [  ] \r"
                               "/V () \r/DV () \r");

    AComboAttributes noRect = comboBox(nullptr);
    noRect.common_rect = nullptr;
    APdfComboBox failed(11);
    EXPECT_FALSE(failed.CreateComboBox(noRect, 0));
}

TEST(SignatureWidget, EntriesInOrderAndFailures)
{
    ATextAttributes aa = textField();
    aa.value = "v";
    APdfSigAnnot signature(12);
    EXPECT_TRUE(signature.CreateSigAnnot(aa, 16));
    // The value goes only into the MK caption and there is no /V, the entry where a signature
    // field keeps its signature dictionary.
    EXPECT_EQ(entriesOf(signature), "/Type /Annot \r/Subtype /Widget \r/Rect [ 100 200 300 220 ] \r/P 3 0 R \r"
                                    "/T (Name) \r/Parent 40 0 R \r/FT /Sig \r/BS << /W 0 >> \r/MK << /CA (v) >> \r"
                                    "/DA (/F1 11 Tf  0 0 0 rg) \r/AP << /N 16 0 R >> \r");
    ATextAttributes noName = textField();
    noName.name.clear();
    APdfSigAnnot failed(12);
    // The name is checked after /P has been added, so the half filled dictionary ends there.
    EXPECT_FALSE(failed.CreateSigAnnot(noName, 0));
    EXPECT_THAT(entriesOf(failed), EndsWith("/P 3 0 R \r"));
}

// Two cells of 14.4 points in (100, 200)-(128.8, 220).
ACombAttributes twoCells()
{
    // The two pitches fill the width exactly: 2 * 14.4 = 28.8. The line width stays at its
    // default, which the expected streams show as 1.44.
    ACombAttributes cells;
    cells.rect.Set(100, 200, 128.8, 220);
    cells.cell_count = 2;
    cells.cell_pitch = 14.4;
    return cells;
}

TEST(CellBoxes, OneBoxPerCellInsetByHalfTheLine)
{
    // Half the line, 0.72, is taken off on every side, so the stroke stays inside its cell: 100 +
    // 0.72 = 100.72, 14.4 - 1.44 = 12.96 wide and 20 - 1.44 = 18.56 high. The second cell starts
    // at 114.4 and its box at 115.12.
    ACombAttributes stroked = twoCells();
    stroked.border_color = SharedStrokingBlack();
    EXPECT_EQ(AHprGroundStrm(stroked).GetBody(),
              "q  1.44 w 0 0 0 RG 100.72 200.72 12.96 18.56 re s 115.12 200.72 12.96 18.56 re s Q\r");

    CPdfNonStrokingGrayColor paper(0.9);
    // Without a border colour the line gets width 0 and the fill's own colour, yet the boxes keep
    // the inset of the default line. The operator b fills and strokes, where s above only strokes.
    ACombAttributes filled = twoCells();
    filled.back_color = &paper;
    EXPECT_EQ(AHprGroundStrm(filled).GetBody(), "q  0.9 g 0 w 0.9 0.9 0.9 RG 100.72 200.72 12.96 18.56 re b "
                                                "115.12 200.72 12.96 18.56 re b Q\r");

    ACombAttributes both = twoCells();
    both.back_color = &paper;
    both.border_color = SharedStrokingBlack();
    // A line of 2 gives an inset of 1: 101 and 201, with 14.4 - 2 = 12.4 by 20 - 2 = 18.
    both.line_width = 2;
    EXPECT_EQ(AHprGroundStrm(both).GetBody(),
              "q  0.9 g 2 w 0 0 0 RG 101 201 12.4 18 re b 115.4 201 12.4 18 re b Q\r");

    EXPECT_EQ(AHprGroundStrm(twoCells()).GetBody(), "q  0 w Q\r") << "nothing visible";
    ACombAttributes none = twoCells();
    // With no cells the line width and colour are still written, but no box follows; q and Q stay
    // paired.
    none.cell_count = 0;
    none.border_color = SharedStrokingBlack();
    EXPECT_EQ(AHprGroundStrm(none).GetBody(), "q  1.44 w 0 0 0 RG Q\r");
}

} // namespace
