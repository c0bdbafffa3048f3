// IDs are padded with blanks at their end: "Field3" and "Field3 " are one ID.
// No road by which a form gains an ID (adding, overwriting, new IDs, copies
// of the selection) makes a second one equal to another after its blanks; a
// form stored with such a pair opens, and its fields' names show the pair.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/scratch_dir.h>
#include <korvat/field_names.h>
#include <korvat/korvat.h>

#include "api_testing.h"

namespace {

using namespace korvat_api_testing;

class AtomIds : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        form = NewForm();
        ASSERT_NE(form, 0u);
    }

    // Gives the stored atom `id` the bytes of `stored` (16 at most, NULs
    // after), as a file written elsewhere may hold it.
    static void Rename(tagKorvatAtom* atom, const std::string& stored) { korvat::SetFixedText(atom->id, stored); }

    KorvatHandle form = 0;
};

TEST_F(AtomIds, AddingRefusesAnIdEqualToAnotherAfterItsBlanks)
{
    struct Case {
        const char* present; // of a text field
        bool deleted;
        const char* added; // of a mark
        bool taken;
    };
    const Case cases[] = {
        {"Field3", false, "Field3 ", true},
        {"Field3 ", false, "Field3", true},
        {"Field3", false, "Field3          ", true}, // sixteen characters, no NUL
        {"Field3   ", false, "Field3 ", true},
        {"Field3", true, "Field3  ", true}, // a deleted atom keeps its ID until stripped
        {"A b", false, "A b ", true},
        {"Field3", false, " Field3", false}, // only blanks at the end pad an ID
        {"Field3", false, "Field 3", false},
        {"Field3", false, "Field3\t", false},
        {"Field3", false, "Field3_", false},
        {"Field3", false, "", true},
        {"  ", false, "    ", true},
        {"Field3", false, "    ", false},
    };
    for (const Case& c : cases) {
        const KorvatHandle f = NewForm();
        tagKorvatText* present = Add<tagKorvatText>(f, c.present);
        ASSERT_NE(present, nullptr) << c.present;
        if (c.deleted)
            KorvatDeleteAtom(f, &present->head);
        tagKorvatMark* added = Add<tagKorvatMark>(f, c.added);
        EXPECT_EQ(added == nullptr, c.taken) << '"' << c.present << "\" then \"" << c.added << '"';
        EXPECT_EQ(KorvatGetAtomsCount(f, FT_MARK), c.taken ? 0 : 1) << c.added;
        EXPECT_EQ(KorvatGetError(), KORVAT_ER_NONE);
    }
    EXPECT_TRUE(reports.assertions.empty());
}

TEST_F(AtomIds, OverwritingMayRenameAnAtomOnlyToAFreeId)
{
    Add<tagKorvatText>(form, "Field3");
    Add<tagKorvatLabel>(form, "Label1");
    struct Case {
        const char* id; // the record's
        int result;
        const char* found; // the label's ID afterwards
    };
    const Case cases[] = {
        {"Field3 ", 0, "Label1"},    {"Field3", 0, "Label1"}, {"", 0, "Label1"},
        {"Label1  ", 1, "Label1  "}, {"Title", 1, "Title"},
    };
    for (const Case& c : cases) {
        const std::string current = IdOf(KorvatGetFirstAtom(form, FT_LABEL));
        const tagKorvatLabel record = Template<tagKorvatLabel>(form, c.id, {1, 2, 30, 40});
        EXPECT_EQ(KorvatSetAtom(form, current.c_str(), &record, FT_LABEL), c.result) << '"' << c.id << '"';
        EXPECT_EQ(IdOf(KorvatGetFirstAtom(form, FT_LABEL)), c.found) << '"' << c.id << '"';
        EXPECT_EQ(IdOf(KorvatGetFirstAtom(form, FT_TEXT)), "Field3");
    }
}

TEST_F(AtomIds, NewIdsAndCopiesSkipAnIdTakenWithBlanks)
{
    Add<tagKorvatText>(form, "Field3 ");
    Add<tagKorvatText>(form, "Name");
    char id[20];
    KorvatNewAtomID(form, FT_TEXT, id);
    EXPECT_STREQ(id, "Field4");

    // Two labels, one of them "Label3 ": the copy of the picked one would be
    // "Label3".
    Add<tagKorvatLabel>(form, "Label3   ");
    Add<tagKorvatLabel>(form, "Title")->head.st |= 0x1000;
    ASSERT_EQ(KorvatCopySelection(form, FT_LABEL), 1);
    std::vector<std::string> labels;
    for (const tagKorvatAtom* a = KorvatGetFirstAtom(form, FT_LABEL); a; a = KorvatGetNextAtom(form))
        labels.push_back(IdOf(a));
    EXPECT_EQ(labels, (std::vector<std::string>{"Label3   ", "Title", "Label4"}));
}

// A file holding "Field3" and "Field3 " was written before the form model
// refused the pair: it opens with both, each found by its own bytes, and the
// clash finder names them; so does it a field named as a helper of another.
TEST_F(AtomIds, AStoredPairOpensAndIsFoundAsAClash)
{
    Add<tagKorvatText>(form, "Field3");
    Rename(&Add<tagKorvatText>(form, "Other")->head, "Field3 ");
    Add<tagKorvatMark>(form, "Field4");
    Add<tagKorvatMark>(form, "Field4__l_");
    engine_testing::ScratchDir scratch;
    const std::string path = (scratch.path() / "pair.korvat").string();
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);

    const KorvatHandle stored = OpenForm(path);
    ASSERT_NE(stored, 0u);
    EXPECT_EQ(KorvatGetAtomsCount(stored, FT_TEXT), 2);
    EXPECT_EQ(IdOf(KorvatGetAtom(stored, "Field3")), "Field3");
    EXPECT_EQ(IdOf(KorvatGetAtom(stored, "Field3 ")), "Field3 ");

    const std::vector<korvat::FieldHelper> lamp = {{"__l_", "error lamp"}};
    const auto pair = korvat::FindFieldNameClash(stored, lamp);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->Text(), R"(fields "Field3" and "Field3 ", one ID once the blanks that pad IDs are dropped)");

    // Once the pair is gone, the lamp's name is what is left.
    KorvatDeleteAtom(stored, KorvatGetAtom(stored, "Field3 "));
    const auto helper = korvat::FindFieldNameClash(stored, lamp);
    ASSERT_TRUE(helper.has_value());
    EXPECT_EQ(helper->Text(), R"(field "Field4__l_", named as the error lamp of field "Field4")");
    EXPECT_FALSE(korvat::FindFieldNameClash(stored, {}).has_value());
    EXPECT_FALSE(korvat::FindFieldNameClash(stored, {{"__g_", "background widget"}}).has_value());
}

// Only fields have names in documents: a label or picture may share one
// with a field it was stored beside.
TEST_F(AtomIds, OnlyFieldsThatAreNotDeletedClash)
{
    Add<tagKorvatText>(form, "A");
    Rename(&Add<tagKorvatLabel>(form, "L")->head, "A ");
    Rename(&Add<tagKorvatPict>(form, "P")->head, "A__l_");
    tagKorvatMark* gone = Add<tagKorvatMark>(form, "M");
    Rename(&gone->head, "A  ");
    KorvatDeleteAtom(form, &gone->head);
    EXPECT_FALSE(korvat::FindFieldNameClash(form, {{"__l_", "error lamp"}}).has_value());
}

} // namespace
