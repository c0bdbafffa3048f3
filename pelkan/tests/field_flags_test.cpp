// What each field kind writes into its widgets: the flags the form's states
// give, the check box's state from its value, the push button's own
// entries, and the error lamp's place beside its field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "convert/pdf_field_factory.h"
#include "convert/pdf_lamp_button.h"
#include "field_testing.h"
#include "objects/pdf_paths.h"

using namespace common::literals;
using pelkan_testing::FieldPage;
using pelkan_testing::kFirstField;
using pelkan_testing::objectBody;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Sets states, colours and values on form records, builds a field from each and searches the text
// of the PDF objects it writes. A record is filled in before CreatePdfField is called, since the
// checks look at what that call made of it. The mode given to FieldPage decides which objects
// exist, so objectBody is asked for a number counted from kFirstField: in mode 1 a text field's
// background, shadow and main widget are 100, 101 and 102. The cells of hand-printed fields are
// looked for in the page contents instead, and the lamp's geometry is tested directly through
// LampRect.
constexpr uint32_t kReadOnly = 0x2;
constexpr uint32_t kDisabled = 0x4;
constexpr uint32_t kInvisible = 0x8;
// Lies above the 24 colour bits, so it is or-ed into a record's background, while the three bits
// above go into fieldBits.
constexpr uint32_t kTransparent = 0x10000000;

struct TextCase {
    const char* name;
    uint32_t fieldBits;
    // The two work together: err 1 with chk 0 makes the field required, while err 1 with chk 1
    // gives no /Ff at all.
    uint32_t chk, err;
    uint32_t format;
    std::vector<std::string> main, mainNot; // entries of the widget "Name"
    // An empty list leaves these two widgets unchecked for that case.
    std::vector<std::string> shadows;        // of "Name__g_" and "Name__h_"
};

TEST(TextFieldFlags, FollowTheFormsStates)
{
    // The flags are sums of bits: several lines (4096), required (2) and read-only (1) give /Ff
    // 4099, and the shadows of an invisible field get 32 + 64, /F 96. Invisible wins over
    // required, leaving /Ff 1. The blank and carriage return that end an entry close its number,
    // so /F 4 is not found in /F 44.
    const TextCase cases[] = {
        {"plain", 0, 0, 0, 0, {"/F 4 \r", "/MaxLen 20 \r"}, {"/Ff "}, {"/F 64 \r", "/Ff 5 \r"}},
        {"invisible", kInvisible, 0, 0, 0, {"/F 32 \r", "/Ff 1 \r"}, {}, {"/F 96 \r", "/Ff 5 \r"}},
        {"invisible and required", kInvisible, 0, 1, 0, {"/F 32 \r", "/Ff 1 \r"}, {}, {"/F 96 \r"}},
        {"required", 0, 0, 1, 0, {"/F 4 \r", "/Ff 2 \r"}, {}, {"/F 64 \r"}},
        {"checked for emptiness", 0, 1, 1, 0, {"/F 4 \r"}, {"/Ff "}, {"/F 64 \r"}},
        {"several lines", 0, 0, 0, KT_WORDBREAK, {"/Ff 4096 \r"}, {"/MaxLen"}, {"/Ff 5 \r"}},
        {"several lines, required, read-only", kReadOnly, 0, 1, KT_WORDBREAK, {"/Ff 4099 \r"}, {}, {}},
        {"disabled", kDisabled, 0, 0, 0, {"/F 4 \r", "/Ff 1 \r"}, {}, {}},
    };
    for (const TextCase& c : cases) {
        FieldPage page(1);
        tagKorvatText* atom = page.text("Name");
        atom->field.fieldBits = c.fieldBits;
        atom->field.chk = c.chk;
        atom->field.err = c.err;
        atom->style.format = c.format;
        // FieldPage::text leaves this at 0. With 20, a one-line field gets /MaxLen 20, and the
        // case of several lines checks that the entry is dropped.
        atom->maxChars = 20;
        auto field = CreatePdfField(&page.context, &atom->head);
        ASSERT_NE(field, nullptr) << c.name;
        const std::string main = objectBody(*field, kFirstField + 2);
        // objectBody gives an empty string for a number that was not written, which would satisfy
        // the checks for absent entries, so the widget's name is settled first.
        ASSERT_THAT(main, HasSubstr("/T (Name) \r")) << c.name;
        for (const std::string& entry : c.main)
            EXPECT_THAT(main, HasSubstr(entry)) << c.name;
        for (const std::string& entry : c.mainNot)
            EXPECT_THAT(main, Not(HasSubstr(entry))) << c.name;
        for (const int shadow : {kFirstField, kFirstField + 1})
            for (const std::string& entry : c.shadows)
                EXPECT_THAT(objectBody(*field, shadow), HasSubstr(entry)) << c.name << ", object " << shadow;
    }
}

TEST(TextFieldFlags, OnlyTheBackgroundWidgetCarriesTheBackgroundAndOnlyTheShadowTheBorder)
{
    for (const bool transparent : {false, true}) {
        FieldPage page(1);
        tagKorvatText* atom = page.text("Name");
        // The lowest byte is red and the third is blue, so 0x00FF0000 comes out as /BG [ 0 0 1 ]
        // and 0x000000FF below as /BC [ 1 0 0 ].
        atom->head.background = 0x00FF0000u | (transparent ? kTransparent : 0u); // blue
        atom->style.color = 0x000000FFu;                                         // red
        KorvatSetValue(page.form, &atom->head, "Иванов"_cp1251.c_str());
        auto field = CreatePdfField(&page.context, &atom->head);
        ASSERT_NE(field, nullptr);
        const std::string background = objectBody(*field, kFirstField);
        const std::string shadow = objectBody(*field, kFirstField + 1);
        const std::string main = objectBody(*field, kFirstField + 2);
        // Compares two truth values: the colour must be there when the record is opaque and gone
        // when its transparent bit is set.
        EXPECT_EQ(background.find("/BG [ 0 0 1 ]") != std::string::npos, !transparent);
        EXPECT_THAT(background, Not(HasSubstr("/V ")));
        EXPECT_THAT(shadow, AllOf(HasSubstr("/BC [ 1 0 0 ]"), HasSubstr("/V "), Not(HasSubstr("/BG"))));
        EXPECT_THAT(main, AllOf(HasSubstr("/V "), Not(HasSubstr("/BC")), Not(HasSubstr("/BG")), HasSubstr("/AA ")));
    }
}

TEST(HandPrintedField, DrawsItsCellsUnlessInvisibleAndItsShadowShowsNothing)
{
    for (const bool invisible : {false, true}) {
        // Mode 0 writes no scripts, hence no /AA in the main widget. Cells have no background
        // widget, so the shadow is 100 and the main widget 101.
        FieldPage page(0);
        tagKorvatText* atom = page.text("Code", 0, pelkan_testing::rect16(300, 500, 900, 570));
        atom->maxChars = 10;
        atom->style.color = 0;
        atom->field.fieldBits = invisible ? kInvisible : 0;
        KorvatSetValue(page.form, &atom->head, "12345");
        auto field = CreatePdfField(&page.context, &atom->head);
        ASSERT_NE(field, nullptr);
        const std::string shadow = objectBody(*field, kFirstField);
        const std::string main = objectBody(*field, kFirstField + 1);
        EXPECT_THAT(shadow, AllOf(HasSubstr("/T (Code__h_)"), Not(HasSubstr("/V ")), Not(HasSubstr("/MK"))));
        EXPECT_THAT(main, AllOf(HasSubstr("/T (Code)"), HasSubstr("/V (12345)"), Not(HasSubstr("/AA"))));
        // The cells are drawn in the page contents, which a widget's /F cannot hide, so an
        // invisible field must leave the contents empty.
        if (invisible) {
            EXPECT_THAT(shadow, HasSubstr("/F 32 \r"));
            EXPECT_EQ(page.contents(), "");
        } else {
            EXPECT_THAT(shadow, Not(HasSubstr("/F ")));
            // Ten stroked cells.
            const std::string cells = page.contents();
            int stroked = 0;
            // A cell is one rectangle operator, re, so the ten places of maxChars give ten matches
            // although the value has five characters.
            for (std::size_t at = cells.find(" re"); at != std::string::npos; at = cells.find(" re", at + 1))
                ++stroked;
            EXPECT_EQ(stroked, 10) << cells;
        }
    }
}

struct BoxCase {
    const char* name;
    const char* value; // null for none
    uint32_t fieldBits;
    std::vector<std::string> entries;
};

TEST(CheckBox, IsOnForACyrillicLetterAndTakesItsFlagsFromTheForm)
{
    // Kha is the byte 0xD5 in CP1251, while the Latin X it looks like is 0x58 and leaves the box
    // off. The string owns the bytes the cases point to, so it must outlive them.
    const std::string cyrillicX("Х"_cp1251.c_str());
    const BoxCase cases[] = {
        {"Cyrillic Kha", cyrillicX.c_str(), 0, {"/V /Yes", "/DV /Yes", "/AS /Yes", "/F 4 \r"}},
        {"Latin X", "X", 0, {"/V /Off", "/DV /Off", "/AS /Off"}},
        {"no value", nullptr, 0, {"/V /Off", "/AS /Off"}},
        {"read-only", cyrillicX.c_str(), kReadOnly, {"/Ff 1 \r", "/F 4 \r", "/AS /Yes"}},
        {"invisible", nullptr, kInvisible, {"/Ff 1 \r", "/F 32 \r"}},
    };
    for (const BoxCase& c : cases) {
        FieldPage page(1);
        tagKorvatMark* atom = page.mark("Box");
        atom->field.fieldBits = c.fieldBits;
        if (c.value)
            KorvatSetValue(page.form, &atom->head, c.value);
        auto field = CreatePdfField(&page.context, &atom->head);
        ASSERT_NE(field, nullptr) << c.name;
        // In mode 1 the shadow widget takes 100, which puts the box at 101.
        const std::string box = objectBody(*field, kFirstField + 1);
        ASSERT_THAT(box, HasSubstr("/T (Box) \r")) << c.name;
        for (const std::string& entry : c.entries)
            EXPECT_THAT(box, HasSubstr(entry)) << c.name;
    }
}

TEST(CheckBox, RunsTheChangeHandlerOnlyWhileScriptsAreOn)
{
    for (const int mode : {0, 1}) {
        FieldPage page(mode);
        auto field = CreatePdfField(&page.context, &page.mark("Box")->head);
        ASSERT_NE(field, nullptr);
        const std::string box = objectBody(*field, mode == 0 ? kFirstField : kFirstField + 1);
        if (mode == 0) {
            EXPECT_THAT(box, AllOf(Not(HasSubstr("/A ")), Not(HasSubstr("/AA "))));
        } else {
            // The script stands in a PDF literal string, which parentheses delimit, so its own are
            // escaped. Its test of LumbrixTCTX.Logic is made when the action runs, not during
            // conversion.
            EXPECT_THAT(box, HasSubstr("/A << /S /JavaScript /JS (if \\(LumbrixTCTX.Logic\\) pdfFieldChange\\(\\);) >>"));
            // 102 and 103 are the two script objects numbered after the shadow and the box; they
            // run when the box loses and gains the focus.
            EXPECT_THAT(box, HasSubstr("/AA << /Bl 102 0 R /Fo 103 0 R >>"));
        }
    }
}

TEST(PushButton, IsAScreenOnlyButtonWithCentredCaptionAndPushHighlight)
{
    FieldPage page(1);
    tagKorvatMark* atom = page.mark("Print", true);
    // 0xC0 is 192, and 192 / 255 gives 0.752941 for each channel. The transparent bit, which takes
    // the background from a text field, is set to show that a button keeps its own.
    atom->head.background = 0x00C0C0C0u | kTransparent;
    std::strcpy(atom->field.caption, "Печать"_cp1251.c_str());
    auto field = CreatePdfField(&page.context, &atom->head);
    ASSERT_NE(field, nullptr);
    const std::string button = objectBody(*field, kFirstField);
    // 65540 is 65536 for a push button plus 4 for no export. Without /F the print bit is unset,
    // which keeps the button off paper. The closing brackets after /Q 1 pin it as the last entry.
    EXPECT_THAT(button, AllOf(HasSubstr("/Ff 65540 \r"), Not(HasSubstr("/F ")), HasSubstr("/FT /Btn \r"),
                              HasSubstr("/H /P \r/Q 1 \r>>"), HasSubstr("/T (Print) \r/Parent 40 0 R \r")));
    // The background stays although the form leaves it clear.
    EXPECT_THAT(button, HasSubstr("/BG [ 0.752941 0.752941 0.752941 ]"));
    // The button itself is 100, so its scripts are 101 to 103, for losing the focus, mouse down
    // and gaining the focus.
    EXPECT_THAT(button, HasSubstr("/AA << /Bl 101 0 R /D 102 0 R /Fo 103 0 R >>"));
    // A button has no shadow widget, so both lists hold the same single number.
    EXPECT_EQ(page.context.PageAnnots, std::vector<int>{kFirstField});
    EXPECT_EQ(page.context.PageFields, std::vector<int>{kFirstField});
}

TEST(ErrorLamp, StandsAtTheFieldsTopRightShrunkForLowFields)
{
    struct Case {
        // halfHeight is measured up and down from the field's top edge, on which the lamp is
        // centred.
        double height, width, halfHeight;
    };
    // At height 20 the lamp shrinks by 20 / 28: the width is about 5.71 and the half height 7 * 20
    // / 28 = 5, so it spans 515 to 525 around the top edge at 520. At 28 and 40 it has its full 8
    // by 14.
    for (const Case c : {Case{20, 8 * 20 / 28.0, 5}, Case{28, 8, 7}, Case{40, 8, 7}}) {
        const CPPdfRect lamp = LampRect(CPPdfRect(100, 500, 300, 500 + c.height));
        EXPECT_DOUBLE_EQ(lamp.GetLeft(), 300) << c.height;
        EXPECT_DOUBLE_EQ(lamp.GetRight(), 300 + c.width) << c.height;
        EXPECT_DOUBLE_EQ(lamp.GetBottom(), 500 + c.height - c.halfHeight) << c.height;
        EXPECT_DOUBLE_EQ(lamp.GetTop(), 500 + c.height + c.halfHeight) << c.height;
    }
}

TEST(ErrorLamp, IsAHiddenIconButtonNamedAfterItsField)
{
    FieldPage page(2);
    tagKorvatText* atom = page.text("Name");
    std::strcpy(atom->field.caption, "Фамилия"_cp1251.c_str());
    auto field = CreatePdfField(&page.context, &atom->head);
    ASSERT_NE(field, nullptr);
    // In mode 2 the lamp comes after the background, shadow and main widget, at 103.
    const std::string lamp = objectBody(*field, kFirstField + 3);
    // The lamp starts at the field's right edge: 1200 dots at 300 to the inch are 1200 * 72 / 300
    // = 288 points.
    EXPECT_THAT(lamp, HasSubstr("/Type /Annot \r/Subtype /Widget \r/Rect [ 288 "));
    // /F 2 is the hidden bit and /H /N turns off the click highlight. The match stops at /TU, so
    // the bytes of the tooltip are left open.
    EXPECT_THAT(lamp, HasSubstr(" ] \r/Ff 65540 \r/F 2 \r/FT /Btn \r/H /N \r/P 3 0 R \r/T (Name__l_) \r/TU "));
    EXPECT_THAT(lamp, HasSubstr(" \r/BS << /W 0 /S /S >> \r/MK << /TP 1 >> \r/DA (/F1 11 Tf  0 0 0 rg) \r"
                                "/Parent 40 0 R \r>>"));
}

} // namespace
