// The form's sections beside the atoms: strings by handle and label texts,
// fonts, links, blocks, replicators, database fields and alphabets.

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <korvat/fixed_text.h>

#include <engine_testing/report_recorder.h>
#include "form_building.h"
#include "form_container.h"

namespace {

using hh_testing::ReportRecorder;
using korvat::FormContainer;
using korvat_testing::Add;
using korvat_testing::AddLabel;
using korvat_testing::Copy;
using korvat_testing::MakeLink;

TEST(FormStrings, ReplacingGrowsIntoANewHandleShrinkingStaysInPlace)
{
    // Handles count from 1 in order of adding. A slot keeps the length it was made with: 14
    // characters do not fit into the 5 of "third" and move to a new handle, while "1st" fits into
    // the 5 of "first". A caller must therefore store the handle that SetStr returns.
    FormContainer form;
    const int a = form.AddStr("first", -1);
    const int b = form.AddStr("abcde", 3); // an explicit length: "abc"
    const int c = form.AddStr("third", -1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_STREQ(form.GetStrPtr(b), "abc");

    const int longer = form.SetStr(c, "a longer third", -1);
    EXPECT_NE(longer, c);
    EXPECT_STREQ(form.GetStrPtr(longer), "a longer third");
    EXPECT_STREQ(form.GetStrPtr(c), "") << "the old handle names an empty text";
    EXPECT_EQ(form.GetStrLen(c), 0);

    EXPECT_EQ(form.SetStr(a, "1st", -1), a) << "a shorter text keeps its handle";
    EXPECT_EQ(form.GetStrLen(a), 5) << "and the slot its length";
    char buffer[8];
    int length = 0;
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_TRUE(form.GetStr(a, buffer, &length));
    EXPECT_EQ(length, 5);
    // Exactly five bytes are copied. The mark in the sixth place is untouched, so no extra NUL is
    // written after a slot that is full.
    EXPECT_EQ(std::string(buffer, 6), std::string("1st\0\0#", 6)) << "NULs up to the slot's length";

    EXPECT_EQ(form.SetStr(0, "new", -1), longer + 1) << "handle 0 adds";
}

TEST(FormStrings, HandlesOutsideThePoolAreRefused)
{
    ReportRecorder reports;
    FormContainer form;
    form.AddStr("only", -1);
    char buffer[8];
    int offset = 0;
    // With one text in the pool only handle 1 is valid. The extreme values are there because
    // turning a handle into an index by subtracting 1 would overflow for INT_MIN.
    for (int handle : {0, -1, 2, INT_MIN, INT_MAX}) {
        EXPECT_EQ(form.GetStrPtr(handle), nullptr) << handle;
        EXPECT_EQ(form.GetStr(handle, buffer, nullptr), 0) << handle;
        EXPECT_EQ(form.GetStrLen(handle), 0) << handle;
        EXPECT_EQ(form.GetStrFileOffset(handle, &offset), 0) << handle;
        // Handle 0 would add a text instead of being refused, so another bad handle takes its
        // place.
        EXPECT_EQ(form.SetStr(handle == 0 ? -7 : handle, "x", -1), 0) << handle;
    }
    EXPECT_EQ(form.AddStr(nullptr, -1), 0);
    EXPECT_EQ(form.SetStr(1, nullptr, 3), 0);
    EXPECT_STREQ(form.GetStrPtr(1), "only");
}

TEST(FormStrings, TextsLongerThanSixteenBitsAreRefusedNotCut)
{
    ReportRecorder reports;
    FormContainer form;
    // Kept in 16 bits, 70000 would turn into 4464, and the text would be cut without a word. The
    // limit is 65535, which is accepted below.
    const std::string huge(70000, 'h');
    EXPECT_EQ(form.AddStr(huge.c_str(), -1), 0);
    EXPECT_EQ(form.AddStr(huge.c_str(), 70000), 0);
    // -1 asks for the length to be measured; other negative lengths are refused.
    EXPECT_EQ(form.AddStr("abc", -2), 0);
    EXPECT_EQ(form.Strings().GetCount(), 0);
    const int fits = form.AddStr(huge.c_str(), 0xFFFF);
    ASSERT_NE(fits, 0);
    EXPECT_EQ(form.GetStrLen(fits), 0xFFFF);
}

TEST(FormStrings, ATextOfThePoolItselfCanBeAddedWhileThePoolGrows)
{
    FormContainer form;
    const int source = form.AddStr("copy me", -1);
    // Every add doubles the store now and then; each one reads its text from
    // the store that is growing under it.
    int last = source;
    // The pointer passed in leads into the store itself. If growing moved the store before the
    // text was copied, the copy would read freed memory.
    for (int i = 0; i < 200; ++i)
        last = form.AddStr(form.GetStrPtr(last), -1);
    EXPECT_STREQ(form.GetStrPtr(last), "copy me");
    const int replaced = form.SetStr(source, form.GetStrPtr(last), -1);
    EXPECT_STREQ(form.GetStrPtr(replaced), "copy me");
}

TEST(FormStrings, LabelTexts)
{
    FormContainer form;
    tagKorvatLabel* label = AddLabel(form, "L", "old text");
    // The handle is kept because SetAtomText replaces it in the label. Unlike SetStr, it does not
    // reuse the slot even when the new text is shorter.
    const int old = static_cast<int>(label->str);
    EXPECT_STREQ(form.GetAtomText(&label->head), "old text");

    ASSERT_EQ(form.SetAtomText(&label->head, "new"), 1);
    EXPECT_STREQ(form.GetAtomText(&label->head), "new");
    EXPECT_STREQ(form.GetStrPtr(old), "") << "the old text is blanked";

    // Its own text given back: stored before the old one is blanked.
    ASSERT_EQ(form.SetAtomText(&label->head, form.GetAtomText(&label->head)), 1);
    EXPECT_STREQ(form.GetAtomText(&label->head), "new");

    ASSERT_EQ(form.SetAtomText(&label->head, nullptr), 1);
    // Handle 0 stands for no text, and GetAtomText then gives a null pointer rather than an empty
    // text.
    EXPECT_EQ(Copy(label->str), 0u);
    EXPECT_EQ(form.GetAtomText(&label->head), nullptr);

    ReportRecorder reports;
    // A line atom has no text of its own, so reading gives null and writing is refused.
    tagKorvatLine* line = Add<tagKorvatLine>(form, "Line");
    EXPECT_EQ(form.GetAtomText(&line->head), nullptr);
    EXPECT_EQ(form.SetAtomText(&line->head, "x"), 0);
    label->str = 9999;
    EXPECT_EQ(form.GetAtomText(&label->head), nullptr) << "a handle beyond the pool";
}

TEST(FormTables, FontsByNumberAndName)
{
    FormContainer form;
    // Font 0 is the default font in the header, and the records count from 1. A form with no
    // records therefore still has a font to give.
    EXPECT_EQ(form.GetFont(0), &form.Defaults()->font) << "even with no font records";
    EXPECT_EQ(form.GetFont(1), nullptr);
    EXPECT_EQ(form.GetFont(-1), nullptr);
    EXPECT_EQ(form.GetFont(INT_MIN), nullptr);

    EXPECT_EQ(form.AddFont(), 1);
    EXPECT_EQ(form.AddFont(), 2);
    EXPECT_EQ(form.Totals()->fonts, 2);
    // The pointer is fetched after both fonts are added, since adding a record may move the
    // section.
    std::strcpy(form.GetFont(2)->fontName, "Arial");
    std::memset(form.GetFont(1)->fontName, 'C', 32); // a full name, no NUL
    EXPECT_EQ(form.FindFont("Arial"), 2);
    // A name that fills all 32 bytes has no NUL, so the search must stop at the width of the
    // field.
    EXPECT_EQ(form.FindFont(std::string(32, 'C').c_str()), 1);
    EXPECT_EQ(form.FindFont("Times"), 0);
    EXPECT_EQ(form.GetFont(3), nullptr);
}

TEST(FormTables, LinksNeedBothAtomsAndLeaveTheirErrorInTheForm)
{
    FormContainer form;
    Add<tagKorvatLine>(form, "A");
    Add<tagKorvatLabel>(form, "B");

    // The first atom is checked before the second, so with both unknown the error names the first.
    // A refused link is not stored, and each TakeError clears the error for the next attempt.
    tagKorvatLink unknownFirst = MakeLink("K1", "X", "B", 1);
    EXPECT_EQ(form.AddLink(&unknownFirst), 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_LINK_FIRST_ID);
    tagKorvatLink unknownSecond = MakeLink("K1", "A", "Y", 1);
    EXPECT_EQ(form.AddLink(&unknownSecond), 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_LINK_SECOND_ID);
    tagKorvatLink bothUnknown = MakeLink("K1", "X", "Y", 1);
    EXPECT_EQ(form.AddLink(&bothUnknown), 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_LINK_FIRST_ID);
    EXPECT_EQ(form.GetLinksCount(), 0);

    tagKorvatLink good = MakeLink("K1", "A", "B", 0x10001);
    EXPECT_EQ(form.AddLink(&good), 1);
    EXPECT_EQ(form.TakeError(), 0);
    EXPECT_EQ(form.Totals()->links, 1);
    ASSERT_NE(form.FindLink("K1"), nullptr);
    EXPECT_EQ(Copy(form.FindLink("K1")->mask), 0x10001u);
    EXPECT_EQ(form.FindLink("K2"), nullptr);
}

TEST(FormTables, BlocksAndReplicatorsAreStoredAndFound)
{
    FormContainer form;
    tagKorvatBlock block{};
    std::memset(block.id, 'b', 32); // 32 characters, no NUL
    block.opaque108 = 42;
    tagKorvatRpl rpl{};
    std::strcpy(rpl.id, "R1");

    EXPECT_EQ(form.AddBlock(&block), 1);
    EXPECT_EQ(form.AddRpl(&rpl), 1);
    EXPECT_EQ(form.AddRpl(&rpl), 1) << "no check of the contents";
    EXPECT_EQ(form.Totals()->blocks, 1);
    EXPECT_EQ(form.Totals()->rpls, 2);
    EXPECT_EQ(form.GetBlocksCount(), 1);
    EXPECT_EQ(form.GetRplsCount(), 2);

    // Only the first 32 characters count, as many as the field holds, so the extra tail does not
    // prevent a match. A name of 31 characters is a different one and is not found.
    const tagKorvatBlock* found = form.FindBlock((std::string(32, 'b') + "tail").c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Copy(found->opaque108), 42u);
    EXPECT_EQ(form.FindBlock(std::string(31, 'b').c_str()), nullptr);
    // With two records of the same id the search gives the first. GetFirstRpl also starts the walk
    // that GetNextRpl continues: the second record, then null at the end.
    EXPECT_EQ(form.FindRpl("R1"), form.GetFirstRpl());
    EXPECT_NE(form.GetNextRpl(), nullptr);
    EXPECT_EQ(form.GetNextRpl(), nullptr);

    ReportRecorder reports;
    EXPECT_EQ(form.AddBlock(nullptr), 0);
    EXPECT_EQ(form.AddRpl(nullptr), 0);
    EXPECT_EQ(form.AddLink(nullptr), 0);
}

// Each record is zeroed before its id is set, so the bytes after the name are defined.
std::vector<tagKorvatDbField> Fields(std::initializer_list<const char*> ids)
{
    std::vector<tagKorvatDbField> fields;
    for (const char* id : ids) {
        tagKorvatDbField f{};
        korvat::SetFixedText(f.id, id);
        fields.push_back(f);
    }
    return fields;
}

TEST(FormTables, DatabaseFields)
{
    FormContainer form;
    const auto three = Fields({"SURNAME", "NAME", "BIRTH"});
    ASSERT_TRUE(form.SetDbFields(3, three.data()));
    EXPECT_TRUE(form.IsModified());
    EXPECT_EQ(form.GetDbFieldsCount(), 3);
    int index = -1;
    // The index counts from 0, and the whole name must match: "NAM" does not find "NAME".
    EXPECT_TRUE(form.FindDbField("NAME", &index));
    EXPECT_EQ(index, 1);
    index = -1;
    EXPECT_FALSE(form.FindDbField("NAM", &index));
    EXPECT_EQ(index, -1) << "untouched when not found";

    tagKorvatDbField copy{};
    EXPECT_TRUE(form.GetDbFieldByNo(2, &copy));
    EXPECT_STREQ(copy.id, "BIRTH");
    // With no place for the copy the call only tells whether the record exists.
    EXPECT_TRUE(form.GetDbFieldByNo(0, nullptr));
    for (int bad : {3, -1, INT_MIN})
        EXPECT_FALSE(form.GetDbFieldByNo(bad, &copy)) << bad;

    // The table's own records, shifted down: they must not be lost on the way.
    ASSERT_TRUE(form.SetDbFields(2, form.GetDbFields() + 1));
    // The source was the second of three records in the same table, so the new content overlaps
    // the old.
    EXPECT_EQ(form.GetDbFieldsCount(), 2);
    EXPECT_STREQ(form.GetDbFields()[0].id, "NAME");
    EXPECT_STREQ(form.GetDbFields()[1].id, "BIRTH");

    FormContainer fresh;
    EXPECT_TRUE(fresh.SetDbFields(0, nullptr));
    EXPECT_FALSE(fresh.IsModified()) << "emptying does not count as a change";
    ReportRecorder reports;
    // The source lies inside the table, which holds two records; taking five would read past its
    // end. A refused call leaves the table as it was.
    EXPECT_FALSE(form.SetDbFields(5, form.GetDbFields())) << "more records than the table holds";
    EXPECT_FALSE(form.SetDbFields(-1, three.data()));
    EXPECT_EQ(form.GetDbFieldsCount(), 2);
}

TEST(FormTables, AlphabetOfDigits)
{
    tagKorvatText field{};
    std::memset(field.alphabet, 0xFF, sizeof field.alphabet); // cleared first
    FormContainer::SetAlphaString(&field, "9876543210");
    uint8_t expected[32] = {};
    // The alphabet is a set of 256 bits, with character c at bit c % 8 of byte c / 8. The codes of
    // '0' to '7' are 48 to 55 and fill byte 6; '8' and '9' are 56 and 57 and set the two low bits
    // of byte 7, giving 0x03.
    expected[6] = 0xFF;
    expected[7] = 0x03;
    EXPECT_EQ(std::memcmp(field.alphabet, expected, 32), 0);

    // Room for all 256 characters and the closing NUL. The function returns the address of that
    // NUL, so subtracting the buffer gives the length. The characters come out in order of their
    // codes, not as they were given.
    char buffer[257];
    EXPECT_EQ(FormContainer::GetAlphaString(&field, buffer), buffer + 10);
    EXPECT_STREQ(buffer, "0123456789");

    // One entry of 0 or 1 for each code, without a closing NUL.
    char table[256];
    FormContainer::GetAlphaTable(&field, table);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(table[c], c >= '0' && c <= '9' ? 1 : 0) << c;

    // Codes above 127 are negative where char is signed, so they must be taken as unsigned before
    // they pick a bit. The digits set earlier are gone afterwards, because setting replaces the
    // alphabet.
    FormContainer::SetAlphaString(&field, "\xC0\xFF"); // Windows-1251 letters
    EXPECT_EQ(FormContainer::GetAlphaString(&field, buffer) - buffer, 2);
    EXPECT_STREQ(buffer, "\xC0\xFF");
}

} // namespace
