// Atoms, the cursor, strings, fonts, tables, alphabets and cell offsets
// through the exported interface.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <korvat/korvat.h>

#include "api/value_texts.h"
#include "api_testing.h"

namespace {

using namespace korvat_api_testing;

class Atoms : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        form = NewForm();
        ASSERT_NE(form, 0u);
    }

    KorvatHandle form = 0;
};

TEST_F(Atoms, WalkOfAllKindsSkipsEmptySections)
{
    Add<tagKorvatPict>(form, "Picture1");
    Add<tagKorvatText>(form, "Field1");
    Add<tagKorvatLine>(form, "Line1");
    Add<tagKorvatLine>(form, "Line2");
    KorvatDeleteAtom(form, KorvatGetAtom(form, "Line2"));
    std::vector<std::string> walked;
    for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form))
        walked.push_back(IdOf(atom));
    EXPECT_EQ(walked, (std::vector<std::string>{"Line1", "Line2", "Field1", "Picture1"}));
    EXPECT_EQ(KorvatGetNextAtom(form), nullptr);
    EXPECT_EQ(KorvatGetAtomsCount(form, FT_LINE), 1);
    EXPECT_EQ(KorvatIsAtomDeleted(form, KorvatGetAtom(form, "Line2")), 1);

    EXPECT_EQ(KorvatGetFirstAtom(form, 3), nullptr);
    EXPECT_EQ(reports.assertions.size(), 1u);
}

TEST_F(Atoms, AnotherWalkRestartsTheOneCursor)
{
    Add<tagKorvatLabel>(form, "Label1");
    Add<tagKorvatLabel>(form, "Label2");
    Add<tagKorvatLabel>(form, "Label3");
    EXPECT_EQ(IdOf(KorvatGetFirstAtom(form, FT_LABEL)), "Label1");
    EXPECT_EQ(IdOf(KorvatGetNextAtom(form)), "Label2");
    EXPECT_EQ(KorvatGetFirstLink(form), nullptr);
    EXPECT_EQ(IdOf(KorvatGetNextAtom(form)), "Label2");
}

TEST_F(Atoms, IdsCompareOnSixteenCharacters)
{
    Add<tagKorvatText>(form, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(IdOf(KorvatGetAtom(form, "ABCDEFGHIJKLMNOPQ")), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(KorvatGetAtom(form, "ABCDEFGHIJKLMNO"), nullptr);

    // An ID is free only once the deleted atom that carries it is stripped.
    KorvatDeleteAtom(form, KorvatGetAtom(form, "ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(Add<tagKorvatLine>(form, "ABCDEFGHIJKLMNOP"), nullptr);
    KorvatStripDeleted(form);
    EXPECT_NE(Add<tagKorvatLine>(form, "ABCDEFGHIJKLMNOP"), nullptr);
    EXPECT_EQ(IdOf(KorvatGetLastAtom(form)), "ABCDEFGHIJKLMNOP");
}

TEST_F(Atoms, AddedAtomOwnsNoValueOrImageOfTheCallersRecord)
{
    const std::size_t texts = korvat::api::CountValueTexts();
    tagKorvatText* field = Add<tagKorvatText>(form, "Field1");
    KorvatSetValue(form, &field->head, "owned once");
    tagKorvatText copy;
    std::memcpy(static_cast<void*>(&copy), field, sizeof copy);
    std::strcpy(copy.head.id, "Field2");
    tagKorvatPict pict = Template<tagKorvatPict>(form, "Picture1", {0, 0, 9, 9});
    pict.imageToken = 77;

    tagKorvatText* added = reinterpret_cast<tagKorvatText*>(KorvatAddAtom(form, &copy.head));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Copy(added->valueToken), 0u);
    EXPECT_EQ(Copy(reinterpret_cast<tagKorvatPict*>(KorvatAddAtom(form, &pict.head))->imageToken), 0u);
    EXPECT_EQ(ValueOf(form, KorvatGetAtom(form, "Field1")), "owned once");

    // Each value is freed once: the sanitizer would see a second free.
    KorvatResetAllValues(form);
    EXPECT_EQ(korvat::api::CountValueTexts(), texts);
}

TEST_F(Atoms, OverwrittenAtomKeepsItsValueAndKind)
{
    tagKorvatText* field = Add<tagKorvatText>(form, "Field1", {0, 0, 50, 20});
    Add<tagKorvatLabel>(form, "Label1");
    KorvatSetValue(form, &field->head, "mine");

    tagKorvatText record = Template<tagKorvatText>(form, "Field1", {5, 5, 60, 30});
    record.valueToken = 12345;
    EXPECT_EQ(KorvatSetAtom(form, "Field1", &record, FT_TEXT), 1);
    field = Find<tagKorvatText>(form, "Field1");
    EXPECT_EQ(Copy(field->head.rect.right), 60);
    EXPECT_EQ(ValueOf(form, &field->head), "mine");

    // A record of another kind, or told as another kind, is refused whole.
    const tagKorvatLabel label = Template<tagKorvatLabel>(form, "Field1", {7, 7, 8, 8});
    EXPECT_EQ(KorvatSetAtom(form, "Field1", &label, FT_LABEL), 0);
    EXPECT_EQ(KorvatSetAtom(form, "Field1", &label, FT_TEXT), 0);
    EXPECT_EQ(KorvatSetAtom(form, "Label1", &record, FT_LABEL), 0);
    EXPECT_EQ(KorvatSetAtom(form, "Field1", &record, 3), 0);
    EXPECT_EQ(Copy(Find<tagKorvatText>(form, "Field1")->head.rect.right), 60);
    EXPECT_EQ(Copy(Find<tagKorvatText>(form, "Field1")->head.tp), FT_TEXT);
    EXPECT_EQ(KorvatSetAtom(form, "Nobody", &record, FT_TEXT), 0);
}

TEST_F(Atoms, StrippingFreesTheValuesOfDeletedFields)
{
    const std::size_t texts = korvat::api::CountValueTexts();
    tagKorvatText* gone = Add<tagKorvatText>(form, "Gone");
    KorvatSetValue(form, &gone->head, "gone");
    tagKorvatText* kept = Add<tagKorvatText>(form, "Kept");
    KorvatSetValue(form, &kept->head, "kept");
    KorvatDeleteAtom(form, KorvatGetAtom(form, "Gone"));
    KorvatStripDeleted(form);
    EXPECT_EQ(korvat::api::CountValueTexts(), texts + 1);
    EXPECT_EQ(ValueOf(form, KorvatGetAtom(form, "Kept")), "kept");
}

TEST_F(Atoms, NewIdsAndHandles)
{
    Add<tagKorvatText>(form, "Field1");
    Add<tagKorvatText>(form, "Field2");
    char id[20];
    KorvatNewAtomID(form, FT_TEXT, id);
    EXPECT_STREQ(id, "Field3");
    KorvatNewAtomID(form, FT_PICT, id);
    EXPECT_STREQ(id, "Picture1");
    KorvatNewAtomID(0, FT_TEXT, id);
    EXPECT_STREQ(id, "");
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM);

    // Handles come from KorvatArrangeAtoms; a record without one is asserted.
    EXPECT_EQ(KorvatGetHAtom(form, KorvatGetAtom(form, "Field2")), 0);
    EXPECT_EQ(reports.Asserted("patom->__hnd"), 1);
    ASSERT_EQ(KorvatArrangeAtoms(form), 1);
    EXPECT_EQ(KorvatGetHAtom(form, KorvatGetAtom(form, "Field2")), 2);
    EXPECT_EQ(IdOf(KorvatGetAtomByHandle(form, 2)), "Field2");
}

TEST_F(Atoms, StringSlotsAndLabelTexts)
{
    char five[] = "abcde";
    const int handle = KorvatAddStr(form, five, -1);
    ASSERT_EQ(handle, 1);
    char three[] = "xyz";
    EXPECT_EQ(KorvatSetStr(form, handle, three, -1), handle);
    int16_t length = 0;
    EXPECT_EQ(KorvatGetStrLen(form, handle, &length), 1);
    EXPECT_EQ(length, 5);
    char buffer[6] = {'#', '#', '#', '#', '#', '#'};
    EXPECT_EQ(KorvatGetStr(form, handle, buffer), 1);
    EXPECT_EQ(std::string(buffer, 5), std::string("xyz\0\0", 5));

    char longer[] = "longer text";
    const int32_t moved = KorvatSetStr(form, handle, longer, -1);
    EXPECT_NE(moved, handle);
    EXPECT_STREQ(KorvatGetStrPtr(form, moved), "longer text");
    EXPECT_STREQ(KorvatGetStrPtr(form, handle), "");

    reports.Clear();
    EXPECT_EQ(KorvatGetStrLen(form, 99, &length), 0);
    EXPECT_EQ(KorvatGetStrLen(form, 0, &length), 0);
    EXPECT_EQ(reports.Traces(), 2);
    EXPECT_EQ(KorvatGetStrPtr(form, 99), nullptr);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NONE);

    tagKorvatLabel* label = Add<tagKorvatLabel>(form, "Label1");
    EXPECT_EQ(KorvatSetAtomText(form, &label->head, "caption"), 1);
    EXPECT_STREQ(KorvatGetAtomText(form, &label->head), "caption");
    EXPECT_EQ(KorvatSetAtomText(form, &label->head, nullptr), 1);
    EXPECT_EQ(KorvatGetAtomText(form, &label->head), nullptr);
    tagKorvatText* field = Add<tagKorvatText>(form, "Field1");
    EXPECT_EQ(KorvatSetAtomText(form, &field->head, "no"), 0);
}

TEST_F(Atoms, FontsByNumber)
{
    tagKorvatFont font{};
    font.height = 99;
    EXPECT_EQ(KorvatGetFont(form, 0, &font), 1);
    EXPECT_EQ(Copy(font.height), 0) << "the default font of the defaults record";
    EXPECT_EQ(KorvatGetFont(form, 1, &font), 0);
    EXPECT_EQ(KorvatOk(), 1);

    const int number = KorvatAddFont(form);
    ASSERT_EQ(number, 1);
    tagKorvatFont arial{};
    arial.height = -12;
    std::strcpy(arial.fontName, "Arial");
    EXPECT_EQ(KorvatSetFont(form, number, &arial), 1);
    EXPECT_EQ(KorvatGetFont(form, 1, &font), 1);
    EXPECT_EQ(std::memcmp(&font, &arial, sizeof font), 0);
    EXPECT_EQ(KorvatFindFont(form, "Arial"), 1);
    EXPECT_EQ(KorvatFindFont(form, "Courier"), 0);

    reports.Clear();
    EXPECT_EQ(KorvatSetFont(form, 2, &arial), 0);
    EXPECT_EQ(reports.Traces(), 1);
    EXPECT_EQ(Copy(KorvatGetTotals(form, nullptr)->fonts), 1);
}

TEST_F(Atoms, TablesBesideTheAtoms)
{
    tagKorvatBlock block{};
    std::strcpy(block.id, "Block1");
    EXPECT_EQ(KorvatAddBlock(form, &block), 1);
    std::strcpy(block.id, "Block2");
    EXPECT_EQ(KorvatAddBlock(form, &block), 1);
    EXPECT_EQ(KorvatGetBlocksCount(form), 2);
    EXPECT_EQ(std::string(KorvatGetFirstBlock(form)->id), "Block1");
    EXPECT_EQ(std::string(KorvatGetNextBlock(form)->id), "Block2");
    EXPECT_EQ(KorvatGetNextBlock(form), nullptr);
    EXPECT_EQ(KorvatDeleteBlock(form, "Block1"), 0);
    EXPECT_EQ(reports.assertions.size(), 1u);
    EXPECT_EQ(KorvatGetBlocksCount(form), 2);

    tagKorvatDbField fields[3] = {};
    std::strcpy(fields[0].id, "A");
    std::strcpy(fields[1].id, "B");
    std::strcpy(fields[2].id, "C");
    EXPECT_EQ(KorvatSetDbFields(form, 3, fields), 1);
    EXPECT_EQ(KorvatGetDbFieldsCount(form), 3);
    tagKorvatDbField field{};
    EXPECT_EQ(KorvatGetDbFieldByNo(form, 2, &field), 1);
    EXPECT_STREQ(field.id, "C");
    EXPECT_EQ(KorvatGetDbFieldByNo(form, 3, &field), 0);
    int32_t index = 7;
    EXPECT_EQ(KorvatFindDbField(form, const_cast<char*>("D"), &index), 0);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(KorvatSetDbFields(form, 0, nullptr), 1);
    EXPECT_EQ(KorvatGetDbFieldsCount(form), 0);
}

TEST_F(Atoms, AlphabetStringStopsAtTheCallersBuffer)
{
    tagKorvatText* field = Add<tagKorvatText>(form, "Field1");
    KorvatSetAlphaString(form, field, "9081726354");
    char digits[256];
    EXPECT_EQ(KorvatGetAlphaString(form, field, digits), digits + 10);
    EXPECT_STREQ(digits, "0123456789");

    // Every code allowed, 0 included: 255 characters and the NUL, in a
    // buffer of exactly 256 bytes that the sanitizer guards.
    std::memset(field->alphabet, 0xFF, sizeof field->alphabet);
    const auto buffer = std::make_unique<char[]>(256);
    EXPECT_EQ(KorvatGetAlphaString(form, field, buffer.get()), buffer.get() + 255);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 1);
    EXPECT_EQ(static_cast<unsigned char>(buffer[254]), 255);
    EXPECT_EQ(buffer[255], '\0');

    char table[256];
    KorvatGetAlphaTable(form, field, table);
    EXPECT_EQ(table[0], 1);
    KorvatSetAlphaString(form, field, "");
    KorvatGetAlphaTable(form, field, table);
    EXPECT_EQ(std::string(table, 256), std::string(256, '\0'));
    EXPECT_EQ(KorvatGetAlphaString(form, field, digits), digits);
    EXPECT_STREQ(digits, "");
}

TEST_F(Atoms, CellOffsetsOfIndexedFields)
{
    tagKorvatText* field = Add<tagKorvatText>(form, "Field1");
    field->subtype = 2;
    field->maxChars = 3;
    const int16_t cells[6] = {10, 20, 25, 35, 40, 50};
    EXPECT_EQ(KorvatSetCellOffsets(form, field, cells, 6), 1);

    int16_t out[8] = {};
    const struct {
        int16_t subtype;
        int16_t maxChars;
        unsigned count;
        int16_t result;
        int16_t error;
    } cases[] = {
        {2, 3, 6, 1, KORVAT_ER_NONE},
        {2, 3, 8, 1, KORVAT_ER_NONE},
        {2, 3, 5, 0, KORVAT_ER_SMALL_BUFFER},
        {2, 3, 0x10006, 1, KORVAT_ER_NONE},   // only the low 16 bits of the count
        {0, 3, 6, 0, KORVAT_ER_WRONG_CALL},
        {2, 33, 80, 0, KORVAT_ER_TOO_MANY_CELLS},
        {2, 0, 6, 0, KORVAT_ER_NONE},         // no cells: no offsets, no error
    };
    for (const auto& c : cases) {
        field->subtype = c.subtype;
        field->maxChars = c.maxChars;
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(KorvatGetCellOffsets(form, field, out, c.count), c.result) << c.count << " " << c.maxChars;
        EXPECT_EQ(KorvatGetError(), c.error) << c.count << " " << c.maxChars;
        if (c.result) {
            EXPECT_EQ(std::memcmp(out, cells, sizeof cells), 0);
        }
    }

    field->subtype = 2;
    field->maxChars = 3;
    EXPECT_EQ(KorvatSetCellOffsets(form, field, cells, 4), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_MISMATCH);
    field->maxChars = 33;
    EXPECT_EQ(KorvatSetCellOffsets(form, field, cells, 66), 0);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_TOO_MANY_CELLS);
    EXPECT_EQ(Copy(KorvatGetTotals(form, nullptr)->texts), 1);
}

} // namespace
