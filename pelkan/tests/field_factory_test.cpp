// The field factory: which field each atom becomes, the numbers its widgets,
// lamp and scripts take in each conversion mode, the page lists they join,
// and what a field that cannot be built leaves behind (nothing).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/pdf_field_factory.h"
#include "field_testing.h"

using pelkan_testing::FieldPage;
using pelkan_testing::kFirstField;
using pelkan_testing::writtenObjects;
using ::testing::ElementsAreArray;

namespace {

// Builds atoms of several sorts on a form page, passes each to CreatePdfField and checks what the
// returned field and the page context show afterwards. The context carries the state that matters:
// NextNumber, which starts at kFirstField, and the lists PageAnnots and PageFields, which a built
// field adds its widgets to. makeAtom turns a Kind into a form record for the table of numberings,
// while the later tests set up their records by hand. Those cover atoms that give no field, word
// lists that fall back to a plain field, and builds that fail for want of a font.
enum class Kind { Text, Cells, CheckBox, PushButton };

struct NumberingCase {
    Kind kind;
    int mode;
    std::vector<std::string> children; // from kFirstField on
    // An offset counts from kFirstField: {1} in the check box's mode 2 row means that object 101,
    // the shadow, is in PageAnnots but not in PageFields.
    std::vector<int> annotsOnly;       // offsets listed among annotations only
};

const tagKorvatAtom* makeAtom(FieldPage& page, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return &page.text("Name")->head;
    case Kind::Cells:
        return &page.text("Name", 0)->head;
    case Kind::CheckBox:
        return &page.mark("Name")->head;
    case Kind::PushButton:
        return &page.mark("Name", true)->head;
    }
    // Reached only for a value outside the four enumerators, since each case returns.
    return nullptr;
}

TEST(FieldFactory, NumbersWidgetsLampAndScriptsInTheirOrderForEachMode)
{
    // The label writtenObjects gives a script action, which has no field name. The widgets here
    // all start with "Name", so the two cannot be mixed up.
    const std::string js = "js";
    const NumberingCase cases[] = {
        {Kind::Text, 0, {"Name__g_", "Name"}, {}},
        {Kind::Text, 1, {"Name__g_", "Name__h_", "Name", js, js, js}, {}},
        {Kind::Text, 2, {"Name__g_", "Name__h_", "Name", "Name__l_", js, js, js}, {}},
        {Kind::Cells, 0, {"Name__h_", "Name"}, {0}},
        {Kind::Cells, 1, {"Name__h_", "Name", js, js, js}, {0}},
        {Kind::Cells, 2, {"Name__h_", "Name", "Name__l_", js, js, js}, {0}},
        {Kind::CheckBox, 0, {"Name"}, {}},
        {Kind::CheckBox, 1, {"Name__h_", "Name", js, js}, {0}},
        {Kind::CheckBox, 2, {"Name__l_", "Name__h_", "Name", js, js}, {1}},
        {Kind::PushButton, 0, {"Name"}, {}},
        {Kind::PushButton, 1, {"Name", js, js, js}, {}},
        {Kind::PushButton, 2, {"Name", js, js, js}, {}},
    };
    for (const NumberingCase& c : cases) {
        const std::string label = "kind " + std::to_string(static_cast<int>(c.kind)) + ", mode " +
                                  std::to_string(c.mode);
        FieldPage page(c.mode);
        const tagKorvatAtom* atom = makeAtom(page, c.kind);
        auto field = CreatePdfField(&page.context, atom);
        ASSERT_NE(field, nullptr) << label;
        // A field's number is that of its first object, not of the widget "Name": for Text in mode
        // 1 it is 100, while "Name" is 102.
        EXPECT_EQ(field->GetNumber(), kFirstField) << label;
        const int count = static_cast<int>(c.children.size());
        // Text in mode 2 has seven objects, so both counters must stand at 107, the first number
        // free for the next field.
        EXPECT_EQ(page.context.NextNumber, kFirstField + count) << label;
        EXPECT_EQ(field->GetNextNumber(), kFirstField + count) << label;

        std::vector<std::string> written;
        // The map is sorted by object number, so the labels come out in numbering order, whatever
        // order the objects are written in.
        for (const auto& [number, name] : writtenObjects(*field))
            written.push_back(name);
        EXPECT_THAT(written, ElementsAreArray(c.children)) << label;

        std::vector<int> annots, fields;
        for (int i = 0; i < count; ++i) {
            // A script action takes a number but is no annotation, so it joins neither list.
            if (c.children[static_cast<std::size_t>(i)] == js)
                continue;
            annots.push_back(kFirstField + i);
            if (std::find(c.annotsOnly.begin(), c.annotsOnly.end(), i) == c.annotsOnly.end())
                fields.push_back(kFirstField + i);
        }
        EXPECT_EQ(page.context.PageAnnots, annots) << label;
        EXPECT_EQ(page.context.PageFields, fields) << label;
    }
}

TEST(FieldFactory, GivesNoFieldAndTakesNoNumberForWhatHasNone)
{
    FieldPage page(1);
    tagKorvatText* deleted = page.text("Deleted");
    // The record stays in the form with its deleted bit set, so the lookup below still finds it by
    // ID.
    deleted->head.st |= FS_DELETED;
    tagKorvatMark* deletedMark = page.mark("DeletedMark");
    deletedMark->head.st |= FS_DELETED;
    // Subtype 3 without a word list; the next test gives the same subtype a word list and gets a
    // field.
    page.text("NoField", 3);
    pelkan_testing::addAtom<tagKorvatLabel>(page.form, "Label", pelkan_testing::rect16(0, 0, 90, 40));

    for (const char* id : {"Deleted", "DeletedMark", "NoField", "Label"}) {
        const tagKorvatAtom* atom = KorvatGetAtom(page.form, id);
        ASSERT_NE(atom, nullptr) << id;
        EXPECT_EQ(CreatePdfField(&page.context, atom), nullptr) << id;
    }
    // All four atoms share one page, so a number taken or a list entry made for one of them would
    // show here.
    EXPECT_EQ(page.context.NextNumber, kFirstField);
    EXPECT_TRUE(page.context.PageAnnots.empty());
    EXPECT_TRUE(page.context.PageFields.empty());
}

TEST(FieldFactory, AFieldWithAWordListThatGivesNoWordsBecomesAPlainFieldAtTheSameNumbers)
{
    // The expected names follow the mode 1 rows of the first test: subtypes 1 and 3 match Text,
    // and subtype 0 matches Cells, which has no background widget.
    struct Case {
        int16_t subtype;
        std::vector<std::string> children;
    };
    // Subtype 3 has no field of its own, but its word list asks for one.
    for (const Case& c : {Case{1, {"Town__g_", "Town__h_", "Town", "js", "js", "js"}},
                          Case{3, {"Town__g_", "Town__h_", "Town", "js", "js", "js"}},
                          Case{0, {"Town__h_", "Town", "js", "js", "js"}}}) {
        FieldPage page(1);
        tagKorvatText* atom = page.text("Town", c.subtype);
        std::strcpy(atom->vocabulary, "#towns");
        auto field = CreatePdfField(&page.context, &atom->head);
        ASSERT_NE(field, nullptr) << c.subtype;
        EXPECT_EQ(field->GetNumber(), kFirstField) << c.subtype;
        std::vector<std::string> written;
        for (const auto& [number, name] : writtenObjects(*field))
            written.push_back(name);
        EXPECT_THAT(written, ElementsAreArray(c.children)) << c.subtype;
        EXPECT_EQ(page.context.NextNumber, kFirstField + static_cast<int>(c.children.size())) << c.subtype;
    }
}

TEST(FieldFactory, AFieldThatCannotBeBuiltLeavesNumbersAndPageListsAsTheyWere)
{
    // No font at all: the text field's widgets cannot say how to draw text.
    for (const int mode : {0, 1, 2}) {
        FieldPage page(mode);
        page.context.FontTable.clear();
        // Each list starts with an entry of its own, so a cleanup that emptied the list would show
        // just as a number left behind would.
        page.context.PageAnnots = {7};
        page.context.PageFields = {7};
        page.text("Cells", 0);
        page.text("Text");
        page.mark("Box");
        const tagKorvatAtom* cells = KorvatGetAtom(page.form, "Cells");
        const tagKorvatAtom* text = KorvatGetAtom(page.form, "Text");
        EXPECT_EQ(CreatePdfField(&page.context, text), nullptr) << mode;
        EXPECT_EQ(CreatePdfField(&page.context, cells), nullptr) << mode;
        EXPECT_EQ(page.context.NextNumber, kFirstField) << mode;
        EXPECT_EQ(page.context.PageAnnots, std::vector<int>{7}) << mode;
        EXPECT_EQ(page.context.PageFields, std::vector<int>{7}) << mode;

        // The next field takes the numbers the failed ones would have had.
        page.context.FontTable["ZapfDingbats"] = {"ZaDb", 6};
        auto box = CreatePdfField(&page.context, KorvatGetAtom(page.form, "Box"));
        ASSERT_NE(box, nullptr) << mode;
        // In mode 0 this number is the box itself, in mode 1 its shadow and in mode 2 its lamp.
        EXPECT_EQ(box->GetNumber(), kFirstField) << mode;
    }
}

} // namespace
