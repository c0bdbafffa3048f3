// The form dump: every line of a small form's report, in order.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <korvat/korvat.h>

#include "api_testing.h"
#include "form_container.h"

namespace {

using namespace korvat_api_testing;
using Lines = std::vector<std::string>;

class FormDump : public ApiTest {
protected:
    Lines Dump(KorvatHandle form)
    {
        reports.Clear();
        KorvatPrint(form);
        return reports.console;
    }
};

// The report of a new form's text-field template, after its heading.
const Lines kDefaultText = {
    "'' 0-0 127-63 [0]",
    "DbField ID: ''",
    "TextValue: ''",
    "__cell_offsets: ",
    " Default string (dflt_value): ''",
    " Format: ''",
    "--- KorvatTextInfo: ---",
    " Count of lines 0-1; chars 0-64",
    "Recognizer: ICR",
    "User type: FTT_NONE      ",
    "--- KorvatTextMkValue ---",
    "DbFieldType DB_STRING   ",
    "Alphabet: ''",
};

Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Lines Defaults()
{
    return Join({{"====== Form Defaults ======", "   *** Default atom:", "'' 0-0 0-0 [0]", "   *** Default line:",
                  "'' 0-0 3-3 [0]", "   *** Default label:", "'' 0-0 0-0 [0]", "   *** Default text:"},
                 kDefaultText,
                 {"   *** Default mark:", "'' 0-0 0-0 [0]", "   *** Default pict:", "'' 0-0 0-0 [0]",
                  "   *** Default link:", "   *** Default block:", "   *** Default repl.:", "   *** Default font:"}});
}

// Line by line, so that a failure names the line that differs.
void ExpectLines(const Lines& actual, const Lines& expected)
{
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i;
    EXPECT_EQ(actual.size(), expected.size());
}

const Lines kTableHeadings = {"---- Links ----", "---- Blocks ----", "---- Rpls ----", "---- Fonts ----",
                              "---- DbFlds ----"};

TEST_F(FormDump, AnEmptyFormReportsZerosAndItsTemplates)
{
    KorvatHandle form = NewForm();
    ASSERT_NE(form, 0u);
    const Lines expected = Join({
        {"'' 0-0 0-0 [0]", "Info.caption:        ''", "Info.x/y resolution: 300 300", "====== Form Totals ======",
         "   0 lines ", "   0 labels", "   0 texts ", "   0 marks ", "   0 picts ", "   0 links", "   0 blocks",
         "   0 replicators", "   0 h lines len", "   0 v lines len"},
        Defaults(),
        {"Info.wRecogLibraries: ", "---- Texts ----", "---- Marks ----", "---- Lines ----", "---- Labls ----",
         "---- Picts ----"},
        kTableHeadings,
    });
    ExpectLines(Dump(form), expected);
}

TEST_F(FormDump, EveryAtomInSectionOrderWithTheFieldsReports)
{
    KorvatHandle form = NewForm();
    ASSERT_NE(form, 0u);
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    std::strcpy(info.caption, "Anketa");
    std::memcpy(info.form.id, "FormIdOfSixteen!", 16); // no NUL: the ID fills its field
    info.wRecogLibraries = FI_RL_OCR | FI_RL_MRK;
    KorvatSetInfo(form, &info);

    tagKorvatText text = Template<tagKorvatText>(form, "Field1", {10, 20, 110, 40});
    std::strcpy(text.field.dbFieldId, "DB_NAME");
    std::strcpy(text.dflt_value, "none");
    std::strcpy(text.format, "AA99");
    text.minLines = 1;
    text.maxLines = 2;
    text.minChars = 3;
    text.maxChars = 40;
    text.subtype = 1;
    text.userType = FTT_DATE;
    text.dbType = DB_DATE;
    const int16_t offsets[] = {10, 20, 25, 35, -2, 40};
    std::memcpy(text.__cell_offsets, offsets, sizeof offsets);
    ASSERT_TRUE(KorvatAddAtom(form, &text.head));
    KorvatSetAlphaString(form, Find<tagKorvatText>(form, "Field1"), "4123");
    ASSERT_EQ(KorvatSetValue(form, KorvatGetAtom(form, "Field1"), "Ivanov"), 1);

    tagKorvatText odd = Template<tagKorvatText>(form, "Field2", {0, 0, 5, 5});
    odd.subtype = 5;
    odd.userType = 8;
    odd.dbType = 10;
    odd.__cell_offsets[0] = 0;
    odd.__cell_offsets[1] = 7; // after the end of the list
    ASSERT_TRUE(KorvatAddAtom(form, &odd.head));

    ASSERT_TRUE(Add<tagKorvatMark>(form, "Mark1", {1, 2, 3, 4}));
    ASSERT_TRUE(Add<tagKorvatLine>(form, "Line1", {0, 50, 200, 50}));
    ASSERT_TRUE(Add<tagKorvatLabel>(form, "Label1", {5, 6, 7, 8}));
    ASSERT_TRUE(Add<tagKorvatLabel>(form, "Gone", {9, 9, 9, 9}));
    ASSERT_TRUE(Add<tagKorvatPict>(form, "Pict1", {-5, -6, 7, 8}));
    ASSERT_EQ(KorvatDeleteAtom(form, KorvatGetAtom(form, "Gone")), 1);
    ASSERT_EQ(KorvatArrangeAtoms(form), 1);

    tagKorvatInfo after{};
    KorvatGetInfo(form, &after);
    char head[80];
    std::snprintf(head, sizeof head, "'FormIdOfSixteen!' %d-%d %d-%d [0]", after.form.rect.left, after.form.rect.top,
                  after.form.rect.right, after.form.rect.bottom);

    const Lines expected = Join({
        {head, "Info.caption:        'Anketa'", "Info.x/y resolution: 300 300", "====== Form Totals ======",
         "   1 lines ", "   2 labels", "   2 texts ", "   1 marks ", "   1 picts ", "   0 links", "   0 blocks",
         "   0 replicators", "   0 h lines len", "   0 v lines len"},
        Defaults(),
        {"Info.wRecogLibraries: OCRMRK", "---- Texts ----",
         // Handles number lines, labels, text fields, marks, pictures in turn.
         "'Field1' 10-20 110-40 [4]", "DbField ID: 'DB_NAME'", "TextValue: 'Ivanov'",
         "__cell_offsets: 10 20 ,25 35 ,65534 40 ,", " Default string (dflt_value): 'none'", " Format: 'AA99'",
         "--- KorvatTextInfo: ---", " Count of lines 1-2; chars 3-40", "Recognizer: OCR", "User type: FTT_DATE      ",
         "--- KorvatTextMkValue ---", "DbFieldType DB_DATE     ", "Alphabet: '1234'",
         "'Field2' 0-0 5-5 [5]", "DbField ID: ''", "TextValue: ''", "__cell_offsets: ",
         " Default string (dflt_value): ''", " Format: ''", "--- KorvatTextInfo: ---", " Count of lines 0-1; chars 0-64",
         "Recognizer: ???", "User type: ???", "--- KorvatTextMkValue ---", "DbFieldType ??? ", "Alphabet: ''",
         "---- Marks ----", "'Mark1' 1-2 3-4 [6]", "---- Lines ----", "'Line1' 0-50 200-50 [1]", "---- Labls ----",
         "'Label1' 5-6 7-8 [2]", "'Gone' 9-9 9-9 [3]", "---- Picts ----", "'Pict1' -5--6 7-8 [7]"},
        kTableHeadings,
    });
    ExpectLines(Dump(form), expected);
}

TEST_F(FormDump, ABadHandleWritesOnlyItsTrace)
{
    KorvatHandle form = NewForm();
    ASSERT_NE(form, 0u);
    reports.Clear();
    KorvatPrint(0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM);
    EXPECT_EQ(reports.console.size(), 1u); // the trace line alone
}

TEST_F(FormDump, GivesTheDatabaseFieldCount)
{
    korvat::FormContainer form;
    form.Reset();
    tagKorvatDbField fields[3]{};
    ASSERT_EQ(form.SetDbFields(3, fields), 1);
    EXPECT_EQ(form.Print(), 3);
    EXPECT_EQ(reports.console.back(), "---- DbFlds ----");
}

} // namespace
