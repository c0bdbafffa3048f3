// Atoms of a form: adding with its rules, counting, the one cursor, finding,
// deleting and stripping, new IDs, sorting and copying the selection.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/scratch_dir.h>

#include <engine_testing/report_recorder.h>
#include "form_building.h"
#include "form_container.h"

namespace {

using engine_testing::ScratchDir;
using hh_testing::ReportRecorder;
using korvat::FormContainer;
using korvat_testing::Add;
using korvat_testing::AddLabel;
using korvat_testing::Copy;
using korvat_testing::IdOf;
using korvat_testing::SameRect;

TEST(FormAtoms, AddedLineGetsItsOrientationAndEdgesInOrder)
{
    struct Case {
        tagRect16 given;
        tagRect16 stored;
        uint32_t orientation;
    };
    const Case cases[] = {
        {{10, 0, 100, 2}, {10, 0, 100, 2}, FS_LINE_HOR},
        {{0, 0, 2, 2}, {0, 0, 2, 2}, FS_LINE_SLANT},
        {{0, 0, 2, 100}, {0, 0, 2, 100}, FS_LINE_VER},
        {{0, 0, 10, 5}, {0, 0, 10, 5}, FS_LINE_SLANT}, // 2h == w: not horizontal
        {{50, 0, 10, 3}, {10, 0, 50, 3}, FS_LINE_HOR},  // left and right exchanged
        {{0, 90, 3, 10}, {0, 10, 3, 90}, FS_LINE_VER},  // top and bottom exchanged
        {{9, 9, 0, 0}, {0, 0, 9, 9}, FS_LINE_SLANT},
    };
    for (const Case& c : cases) {
        FormContainer form;
        tagKorvatLine record = korvat_testing::Template<tagKorvatLine>(form, "Line1", c.given);
        record.head.st = FS_LINE_HOR | FS_LINE_VER | FS_LINE_SLANT | FS_OPTIONAL; // stale bits are cleared
        auto* line = reinterpret_cast<tagKorvatLine*>(form.AddAtom(&record.head));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(SameRect(line->head.rect, c.stored)) << c.given.left << "," << c.given.top;
        EXPECT_EQ(Copy(line->head.st), c.orientation | FS_OPTIONAL) << c.given.left << "," << c.given.top;
    }
}

TEST(FormAtoms, AddedAtomCountsWidensTheFormAndIsTheLastAtom)
{
    FormContainer form;
    EXPECT_EQ(form.GetLastAtom(), nullptr);
    EXPECT_FALSE(form.IsModified());
    Add<tagKorvatLabel>(form, "Label1", {10, 20, 30, 40});
    tagKorvatPict* pict = Add<tagKorvatPict>(form, "Pict1", {-5, 100, 500, 90}); // bottom above top
    ASSERT_NE(pict, nullptr);

    EXPECT_EQ(form.Totals()->labels, 1);
    EXPECT_EQ(form.Totals()->picts, 1);
    EXPECT_TRUE(form.IsModified());
    EXPECT_EQ(form.GetLastAtom(), &pict->head);
    // The form's rectangle started at 0, 0, 0, 0 and covers both atoms.
    EXPECT_TRUE(SameRect(form.Info()->form.rect, tagRect16{-5, 0, 500, 100}));
}

TEST(FormAtoms, AddRefusesEmptyTakenAndUnknown)
{
    ReportRecorder reports;
    FormContainer form;
    ASSERT_NE(Add<tagKorvatText>(form, "Name"), nullptr);
    tagKorvatLine* gone = Add<tagKorvatLine>(form, "Gone");
    form.DeleteAtom(&gone->head);

    EXPECT_EQ(Add<tagKorvatLabel>(form, ""), nullptr);
    EXPECT_EQ(Add<tagKorvatLabel>(form, "Name"), nullptr) << "an ID of another kind";
    EXPECT_EQ(Add<tagKorvatMark>(form, "Gone"), nullptr) << "a deleted atom still holds its ID";
    EXPECT_TRUE(reports.assertions.empty()) << "refused IDs are no error";

    tagKorvatLabel odd = korvat_testing::Template<tagKorvatLabel>(form, "Odd", {0, 0, 1, 1});
    odd.head.tp = 7;
    EXPECT_EQ(form.AddAtom(&odd.head), nullptr);
    EXPECT_EQ(form.AddAtom(nullptr), nullptr);
    EXPECT_EQ(reports.assertions.size(), 2u);
    EXPECT_EQ(form.GetAtomsTotalCount(), 2);

    form.StripDeleted();
    EXPECT_NE(Add<tagKorvatMark>(form, "Gone"), nullptr) << "free again once stripped";
}

TEST(FormAtoms, AFullSectionRefusesTheNextAtom)
{
    ReportRecorder reports;
    FormContainer form;
    // The totals count each kind in 16 bits.
    ASSERT_TRUE(form.Section<tagKorvatMark>().Grow(0xFFFF));
    ASSERT_TRUE(form.Section<tagKorvatMark>().SetCurCnt(0xFFFE));
    for (int i = 0; i < 0xFFFE; ++i)
        korvat::SetId(form.Section<tagKorvatMark>().GetData()[i].head.id, ("M" + std::to_string(i)).c_str());
    EXPECT_NE(Add<tagKorvatMark>(form, "Last"), nullptr);
    EXPECT_EQ(form.Totals()->marks, 0xFFFF);
    EXPECT_EQ(Add<tagKorvatMark>(form, "OneTooMany"), nullptr);
    EXPECT_EQ(form.Totals()->marks, 0xFFFF);
    EXPECT_EQ(form.Count<tagKorvatMark>(), 0xFFFF);
}

TEST(FormAtoms, CountsLeaveOutDeletedAtomsTotalsKeepThem)
{
    FormContainer form;
    Add<tagKorvatLine>(form, "L1");
    tagKorvatLine* l2 = Add<tagKorvatLine>(form, "L2");
    Add<tagKorvatMark>(form, "M1");
    EXPECT_EQ(form.DeleteAtom(&l2->head), 1);
    EXPECT_TRUE(FormContainer::IsAtomDeleted(&l2->head));
    EXPECT_EQ(form.GetAtomsCount(FT_LINE), 1);
    EXPECT_EQ(form.GetAtomsCount(FT_MARK), 1);
    EXPECT_EQ(form.GetAtomsCount(FT_LABEL), 0);
    EXPECT_EQ(form.GetAtomsTotalCount(), 3);
    EXPECT_EQ(form.Totals()->lines, 2) << "deleting changes no count";

    ReportRecorder reports;
    EXPECT_EQ(form.GetAtomsCount(32), 0);
    EXPECT_EQ(reports.assertions.size(), 1u);
}

TEST(FormAtoms, FindComparesSixteenCharacters)
{
    FormContainer form;
    Add<tagKorvatLine>(form, "Same");
    Add<tagKorvatPict>(form, "ABCDEFGHIJKLMNOP"); // fills the field, no NUL
    tagKorvatAtom* found = form.FindAtom("ABCDEFGHIJKLMNOPQ");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tp, FT_PICT);
    EXPECT_EQ(form.FindAtom("ABCDEFGHIJKLMNOP"), found);
    EXPECT_EQ(form.FindAtom("ABCDEFGHIJKLMNO"), nullptr);
    EXPECT_EQ(form.FindAtom("Sam"), nullptr);
    EXPECT_EQ(IdOf(form.FindAtom("Same")), "Same");
}

// The IDs a walk returns until it ends.
std::vector<std::string> Walk(FormContainer& form, uint32_t kind)
{
    std::vector<std::string> ids;
    for (tagKorvatAtom* a = form.GetFirstAtom(kind); a; a = form.GetNextAtom())
        ids.push_back(IdOf(a));
    return ids;
}

TEST(FormAtoms, TheCursorWalksKindsInOrderAndDeletedAtomsToo)
{
    FormContainer form;
    Add<tagKorvatPict>(form, "P1");
    Add<tagKorvatText>(form, "F1");
    Add<tagKorvatLine>(form, "L1");
    tagKorvatLine* l2 = Add<tagKorvatLine>(form, "L2");
    form.DeleteAtom(&l2->head);

    EXPECT_EQ(Walk(form, 0), (std::vector<std::string>{"L1", "L2", "F1", "P1"}));
    EXPECT_EQ(Walk(form, FT_LINE), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(Walk(form, FT_MARK), std::vector<std::string>{});
    EXPECT_EQ(form.GetNextAtom(), nullptr) << "past the end stays there";
    EXPECT_EQ(form.GetNextAtom(), nullptr);

    ReportRecorder reports;
    EXPECT_EQ(form.GetFirstAtom(3), nullptr);
    EXPECT_EQ(reports.assertions.size(), 1u);

    FormContainer fresh;
    EXPECT_EQ(fresh.GetNextAtom(), nullptr) << "no walk started";
}

TEST(FormAtoms, LinksBlocksAndReplicatorsShareTheAtomCursor)
{
    FormContainer form;
    Add<tagKorvatLabel>(form, "A");
    Add<tagKorvatLabel>(form, "B");
    Add<tagKorvatLabel>(form, "C");
    const tagKorvatLink link = korvat_testing::MakeLink("K", "A", "B", 0x1);
    ASSERT_TRUE(form.AddLink(&link));

    EXPECT_EQ(IdOf(form.GetFirstAtom(FT_LABEL)), "A");
    EXPECT_EQ(IdOf(form.GetNextAtom()), "B");
    EXPECT_EQ(IdOf(form.GetNextAtom()), "C");
    ASSERT_NE(form.GetFirstLink(), nullptr); // back to index 0
    EXPECT_EQ(IdOf(form.GetNextAtom()), "B") << "the second atom of the kind walked";
    EXPECT_EQ(form.GetNextLink(), nullptr) << "index 2: past the one link";
    EXPECT_EQ(form.GetFirstBlock(), nullptr);
    EXPECT_EQ(form.GetFirstRpl(), nullptr);
    EXPECT_EQ(IdOf(form.GetNextAtom()), "B");
}

TEST(FormAtoms, StripKeepsOrderCountsAndAFileThatLoads)
{
    ScratchDir dir;
    FormContainer form;
    for (const char* id : {"L1", "L2", "L3", "L4"})
        Add<tagKorvatLine>(form, id);
    Add<tagKorvatText>(form, "F1");
    Add<tagKorvatText>(form, "F2");
    for (const char* id : {"L1", "L3", "F1"})
        form.DeleteAtom(form.FindAtom(id));

    form.StripDeleted();
    EXPECT_EQ(Walk(form, 0), (std::vector<std::string>{"L2", "L4", "F2"}));
    EXPECT_EQ(form.Totals()->lines, 2);
    EXPECT_EQ(form.Totals()->texts, 1);
    EXPECT_EQ(form.GetAtomsTotalCount(), 3);

    const std::string path = dir.file("stripped.korvat");
    ASSERT_TRUE(form.SaveFile(path.c_str()));
    FormContainer back;
    ASSERT_TRUE(back.LoadFile(path.c_str()));
    EXPECT_EQ(Walk(back, 0), (std::vector<std::string>{"L2", "L4", "F2"}));
}

TEST(FormAtoms, NewIdsStartAboveTheCountAndSkipTakenOnes)
{
    FormContainer form;
    Add<tagKorvatText>(form, "Field1");
    Add<tagKorvatText>(form, "Field2");
    Add<tagKorvatLabel>(form, "Label1");
    Add<tagKorvatLabel>(form, "X");
    Add<tagKorvatLabel>(form, "Label4");
    char id[FormContainer::kNewAtomIdSize];
    form.NewAtomID(FT_TEXT, id);
    EXPECT_STREQ(id, "Field3");
    form.NewAtomID(FT_LABEL, id);
    EXPECT_STREQ(id, "Label5");
    form.NewAtomID(FT_PICT, id);
    EXPECT_STREQ(id, "Picture1");
    form.NewAtomID(FT_LINE, id);
    EXPECT_STREQ(id, "Line1");

    ReportRecorder reports; // another kind counts nothing and says so
    form.NewAtomID(77, id);
    EXPECT_STREQ(id, "Atom1");
    EXPECT_EQ(reports.assertions.size(), 1u);
}

int ByIdDescending(const void* a, const void* b, int kind)
{
    EXPECT_EQ(kind, static_cast<int>(FT_LABEL));
    return -std::strncmp(static_cast<const tagKorvatAtom*>(a)->id, static_cast<const tagKorvatAtom*>(b)->id, 16);
}

TEST(FormAtoms, SortUsesTheCallersOrderOnWholeRecords)
{
    FormContainer form;
    AddLabel(form, "B", "bee");
    AddLabel(form, "D", "dee");
    AddLabel(form, "A", "ay");
    AddLabel(form, "C", "cee");
    ASSERT_TRUE(form.SortAtoms(FT_LABEL, &ByIdDescending));
    EXPECT_EQ(Walk(form, FT_LABEL), (std::vector<std::string>{"D", "C", "B", "A"}));
    // Whole records moved: each label still has its own text.
    EXPECT_STREQ(form.GetAtomText(form.FindAtom("A")), "ay");
    EXPECT_STREQ(form.GetAtomText(form.FindAtom("D")), "dee");

    EXPECT_TRUE(form.SortAtoms(FT_MARK, &ByIdDescending)) << "an empty section is sorted";
    ReportRecorder reports;
    EXPECT_FALSE(form.SortAtoms(0, &ByIdDescending));
}

// A comparison that sorts another form from inside each call: were the
// order kept in library-wide slots, the inner sort would replace it.
FormContainer* gOther = nullptr;
int ByYThenSortOther(const void* a, const void* b, int kind)
{
    EXPECT_EQ(kind, static_cast<int>(FT_LINE));
    gOther->SortAtoms(FT_MARK, [](const void* x, const void* y, int k) {
        EXPECT_EQ(k, static_cast<int>(FT_MARK));
        return std::strncmp(static_cast<const tagKorvatAtom*>(x)->id, static_cast<const tagKorvatAtom*>(y)->id, 16);
    });
    return static_cast<const tagKorvatAtom*>(a)->rect.top - static_cast<const tagKorvatAtom*>(b)->rect.top;
}

TEST(FormAtoms, SortingOneFormInsideAnothersSortDisturbsNeither)
{
    FormContainer lines;
    FormContainer marks;
    for (int i = 0; i < 12; ++i) {
        const int16_t y = static_cast<int16_t>((i * 7) % 12 * 10);
        Add<tagKorvatLine>(lines, "L" + std::to_string(i), {0, y, 100, static_cast<int16_t>(y + 1)});
        Add<tagKorvatMark>(marks, "M" + std::to_string((i * 5) % 12 + 10));
    }
    gOther = &marks;
    ASSERT_TRUE(lines.SortAtoms(FT_LINE, &ByYThenSortOther));
    gOther = nullptr;
    int16_t previous = -1;
    for (tagKorvatAtom* a = lines.GetFirstAtom(FT_LINE); a; a = lines.GetNextAtom()) {
        EXPECT_GT(Copy(a->rect.top), previous);
        previous = a->rect.top;
    }
    std::vector<std::string> sorted = Walk(marks, FT_MARK);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

TEST(FormAtoms, CopySelectionDuplicatesPickedAtomsWithNewIdsAndOwnTexts)
{
    FormContainer form;
    AddLabel(form, "First", "one");
    AddLabel(form, "Plain", "not picked");
    AddLabel(form, "Second", nullptr); // a picked label without text is copied too
    AddLabel(form, "Deleted", "gone");
    form.FindAtom("First")->st |= FS_PICKED;
    form.FindAtom("Second")->st |= FS_PICKED;
    form.FindAtom("Deleted")->st |= FS_PICKED | FS_DELETED;
    const uint32_t firstText = reinterpret_cast<tagKorvatLabel*>(form.FindAtom("First"))->str;
    const tagRect16 formRect = form.Info()->form.rect;

    ASSERT_EQ(form.CopySelection(FT_LABEL), 1);
    EXPECT_EQ(Walk(form, FT_LABEL), (std::vector<std::string>{"First", "Plain", "Second", "Deleted", "Label4", "Label5"}));
    EXPECT_EQ(form.Totals()->labels, 6);
    for (const char* id : {"First", "Second"})
        EXPECT_FALSE(form.FindAtom(id)->st & FS_PICKED) << id;
    for (const char* id : {"Label4", "Label5"})
        EXPECT_TRUE(form.FindAtom(id)->st & FS_PICKED) << id;
    EXPECT_TRUE(form.FindAtom("Deleted")->st & FS_PICKED) << "deleted atoms are left alone";

    auto* copy = reinterpret_cast<tagKorvatLabel*>(form.FindAtom("Label4"));
    EXPECT_NE(Copy(copy->str), firstText) << "the copy has its own string";
    EXPECT_STREQ(form.GetAtomText(&copy->head), "one");
    EXPECT_EQ(Copy(reinterpret_cast<tagKorvatLabel*>(form.FindAtom("Label5"))->str), 0u);
    EXPECT_TRUE(SameRect(form.Info()->form.rect, formRect));
}

TEST(FormAtoms, CopiedPicturesAndFieldsDropTheirRunTimeSlots)
{
    FormContainer form;
    tagKorvatPict* pict = Add<tagKorvatPict>(form, "P");
    pict->fileName = static_cast<uint32_t>(form.AddStr("pict\\logo.bmp", -1));
    pict->imageToken = 77;
    pict->head.st |= FS_PICKED;
    tagKorvatText* field = Add<tagKorvatText>(form, "F");
    field->valueToken = 5;
    field->head.st |= FS_PICKED;

    ASSERT_TRUE(form.CopySelection(FT_PICT));
    ASSERT_TRUE(form.CopySelection(FT_TEXT));
    auto* pictCopy = reinterpret_cast<tagKorvatPict*>(form.FindAtom("Picture2"));
    auto* fieldCopy = reinterpret_cast<tagKorvatText*>(form.FindAtom("Field2"));
    ASSERT_NE(pictCopy, nullptr);
    ASSERT_NE(fieldCopy, nullptr);
    EXPECT_EQ(Copy(pictCopy->imageToken), 0u);
    EXPECT_NE(Copy(pictCopy->fileName), Copy(reinterpret_cast<tagKorvatPict*>(form.FindAtom("P"))->fileName));
    EXPECT_STREQ(form.GetStrPtr(static_cast<int>(pictCopy->fileName)), "pict\\logo.bmp");
    EXPECT_EQ(Copy(fieldCopy->valueToken), 0u);

    ReportRecorder reports;
    EXPECT_EQ(form.CopySelection(32), 0);
}

TEST(FormAtoms, CopyingALabelWithAnOverlongTextFails)
{
    ReportRecorder reports;
    FormContainer form;
    const std::string text(2001, 'x');
    AddLabel(form, "Long", text.c_str());
    form.FindAtom("Long")->st |= FS_PICKED;
    EXPECT_EQ(form.CopySelection(FT_LABEL), 0);
    EXPECT_EQ(form.Count<tagKorvatLabel>(), 1);
    EXPECT_TRUE(form.FindAtom("Long")->st & FS_PICKED) << "an atom not copied stays picked";
}

} // namespace
