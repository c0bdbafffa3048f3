// Combo boxes: their choices from the field's word list, their flags and
// value, the numbers their widgets, lamp and scripts take, the plain field
// that stands in when the list gives nothing, and the cells of a
// hand-printed one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "convert/pdf_combo_box.h"
#include "convert/pdf_field_factory.h"
#include "field_testing.h"
#include "word_list_testing.h"

namespace {

using namespace common::literals;
using pelkan_testing::FieldPage;
using pelkan_testing::kFirstField;
using pelkan_testing::objectBody;
using pelkan_testing::writtenObjects;
using ::testing::ElementsAreArray;

// A combo box of the towns list on the page.
tagKorvatText* townField(FieldPage& page, int16_t subtype = 1, uint8_t vocBits = 0)
{
    tagKorvatText* atom = page.text("Town", subtype);
    std::strcpy(atom->vocabulary, "#towns");
    atom->vocBits = vocBits;
    return atom;
}

// Drops the object numbers and keeps the names in the order the field writes its objects, so a
// comparison with the result also checks that order. Scripts show up under the name "js".
std::vector<std::string> childNames(INumPdfObject& field)
{
    std::vector<std::string> names;
    for (const auto& [number, name] : writtenObjects(field))
        names.push_back(name);
    return names;
}

// Gives the first whole number written after the key, or -1 when the key is absent or followed by
// something other than digits, so a missing flag entry can't pass for a flag value of 0.
int integerEntry(const std::string& body, const std::string& key)
{
    std::smatch found;
    // The space after the key keeps keys with a common start apart: "F" matches "/F 4" but neither
    // "/Ff 131072" nor "/FT /Ch". The key goes into the pattern unescaped, so it must hold no
    // regex characters.
    if (!std::regex_search(body, found, std::regex("/" + key + " (\\d+)")))
        return -1;
    return std::stoi(found[1]);
}

TEST(ComboBox, ChoicesAreTheWordsUpToTheirDoubleHash)
{
    pelkan_testing::WordListHome home;
    // The list is stored in Windows-1251, and so are the expected words below. For the line
    // "Москва##77" the expected choice is the pair Москва, Москва: what follows the double hash
    // appears in neither half.
    home.addList("towns.di2", "Москва##77\r\nТверь##69\r\n"_cp1251.c_str());
    const std::string moscow = "Москва"_cp1251.c_str();
    const std::string tver = "Тверь"_cp1251.c_str();
    struct Case {
        const char* list;
        uint8_t vocBits;
        uint32_t err;
        uint32_t chk;
        AOptionList options;
    };
    // An empty first choice is expected only with vocBits 0x01, err 1 and chk 0 together; changing
    // any one of them drops it. The missing list has the same three values yet gives no choices at
    // all, not a single empty one.
    const Case cases[] = {
        {"#towns", 0x00, 0, 0, {{moscow, moscow}, {tver, tver}}},
        {"#towns", 0x01, 1, 0, {{"", ""}, {moscow, moscow}, {tver, tver}}}, // required, list only
        {"#towns", 0x01, 1, 1, {{moscow, moscow}, {tver, tver}}},           // the form checks it itself
        {"#towns", 0x01, 0, 0, {{moscow, moscow}, {tver, tver}}},           // optional
        {"#missing", 0x01, 1, 0, {}},
        {"@towns", 0x00, 0, 0, {}},                                          // not a word-list marker
        {"#", 0x00, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // ListOptions needs just the field's own data, so a zeroed field without a form or page is
        // enough, and each case sets only what it varies.
        tagKorvatText field{};
        std::strcpy(field.vocabulary, c.list);
        field.vocBits = c.vocBits;
        field.field.err = c.err;
        field.field.chk = c.chk;
        // The cast makes a failure print the bits as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(CPdfComboBox::ListOptions(field), c.options) << c.list << ' ' << int(c.vocBits);
    }
}

TEST(ComboBox, FlagsFollowTheListAndTheFieldsState)
{
    pelkan_testing::WordListHome home;
    home.addList("towns.di2", "Tver\r\n");
    struct Case {
        uint8_t vocBits;
        uint32_t fieldBits;
        uint32_t err;
        int annotFlags;
        int fieldFlags;
    };
    // In PDF terms, Ff 0x60000 is the combo bit 0x20000 plus the edit bit 0x40000, with 1 added
    // for read-only and 2 for required. F 0x04 is print, and 0x24 adds no-view. The last row has
    // err 1 and allows typed text, yet expects 0x20001: being invisible drops both the required
    // and the edit bit.
    const Case cases[] = {
        {0x00, 0x0, 0, 0x04, 0x60000}, // typed text allowed
        {0x01, 0x0, 0, 0x04, 0x20000}, // choices from the list only
        {0x01, 0x0, 1, 0x04, 0x20002}, // required
        {0x00, 0x2, 0, 0x04, 0x60001}, // read-only
        {0x00, 0x4, 0, 0x04, 0x60001}, // disabled
        {0x00, 0x8, 1, 0x24, 0x20001}, // invisible: no view, read-only, nothing else
    };
    for (const Case& c : cases) {
        FieldPage page(1);
        tagKorvatText* atom = townField(page, 1, c.vocBits);
        atom->field.fieldBits = c.fieldBits;
        atom->field.err = c.err;
        auto field = CreatePdfField(&page.context, &atom->head);
        ASSERT_NE(field, nullptr);
        // The combo box is the field's second object; the first number goes to its "Town__h_"
        // companion.
        const std::string combo = objectBody(*field, kFirstField + 1);
        EXPECT_THAT(combo, ::testing::HasSubstr("/FT /Ch"));
        EXPECT_EQ(integerEntry(combo, "F"), c.annotFlags) << int(c.vocBits) << ' ' << c.fieldBits;
        EXPECT_EQ(integerEntry(combo, "Ff"), c.fieldFlags) << int(c.vocBits) << ' ' << c.fieldBits;
    }
}

TEST(ComboBox, CarriesTheFieldsValue)
{
    pelkan_testing::WordListHome home;
    home.addList("towns.di2", "Tver\r\nOrel\r\n");
    // The empty value matters as much as the listed one: /V and /DV must still be written, as
    // "()", and the choices must not change.
    for (const char* value : {"Orel", ""}) {
        FieldPage page(1);
        tagKorvatText* atom = townField(page);
        // The value has to be set before the field is created from the atom, since the test reads
        // it back from the created field's output.
        KorvatSetValue(page.form, &atom->head, value);
        auto field = CreatePdfField(&page.context, &atom->head);
        ASSERT_NE(field, nullptr);
        const std::string combo = objectBody(*field, kFirstField + 1);
        const std::string text = "(" + std::string(value) + ")";
        EXPECT_THAT(combo, ::testing::HasSubstr("/V " + text)) << value;
        EXPECT_THAT(combo, ::testing::HasSubstr("/DV " + text)) << value;
        EXPECT_THAT(combo, ::testing::HasSubstr("/Opt [ [ (Tver) (Tver) ] [ (Orel) (Orel) ] ]")) << value;
    }
}

TEST(ComboBox, TakesItsNumbersInEachMode)
{
    pelkan_testing::WordListHome home;
    home.addList("towns.di2", "Tver\r\n");
    const std::string js = "js";
    struct Case {
        int mode;
        std::vector<std::string> children;
        std::vector<int> annots;
        std::vector<int> fields;
    };
    // Numbers count up from the first field's. In mode 2 the six children take n to n + 5: the
    // shadow n, the combo box n + 1, the lamp n + 2 and the scripts the rest.
    const int n = kFirstField;
    const Case cases[] = {
        {0, {"Town__h_", "Town"}, {n, n + 1}, {n + 1}},
        {1, {"Town__h_", "Town", js, js, js}, {n, n + 1}, {n + 1}},
        // The lamp joins the page's lists as it is made, before its field's widgets.
        {2, {"Town__h_", "Town", "Town__l_", js, js, js}, {n + 2, n, n + 1}, {n + 2, n + 1}},
    };
    for (const Case& c : cases) {
        // A new page for each case starts the numbering and both page lists afresh.
        FieldPage page(c.mode);
        auto field = CreatePdfField(&page.context, &townField(page)->head);
        ASSERT_NE(field, nullptr) << c.mode;
        EXPECT_THAT(childNames(*field), ElementsAreArray(c.children)) << c.mode;
        // The next free number must lie just past the last child, or a later object would collide
        // with this field's or leave a gap. Mode 1 writes five children, so n + 5 is expected.
        EXPECT_EQ(page.context.NextNumber, n + static_cast<int>(c.children.size())) << c.mode;
        // Scripts take numbers but join neither list. The "Town__h_" widget is an annotation of
        // the page but not one of its form fields, so n is expected here and is absent from the
        // list below.
        EXPECT_EQ(page.context.PageAnnots, c.annots) << c.mode;
        EXPECT_EQ(page.context.PageFields, c.fields) << c.mode;
    }
}

TEST(ComboBox, AListWithoutWordsGivesAPlainFieldWhenScriptsAreOn)
{
    pelkan_testing::WordListHome home;
    // The list file exists but holds no words, unlike a marker that names no list.
    home.addList("towns.di2", "");
    {
        FieldPage page(1);
        auto field = CreatePdfField(&page.context, &townField(page)->head);
        ASSERT_NE(field, nullptr);
        EXPECT_THAT(childNames(*field), ElementsAreArray({"Town__g_", "Town__h_", "Town", "js", "js", "js"}));
        // The plain field puts "Town__g_" in front, which moves the "Town" widget from the second
        // object to the third.
        EXPECT_THAT(objectBody(*field, kFirstField + 2), ::testing::HasSubstr("/FT /Tx"));
    }
    {
        // Without scripts nothing would fill it later: the combo box stays, empty.
        FieldPage page(0);
        auto field = CreatePdfField(&page.context, &townField(page)->head);
        ASSERT_NE(field, nullptr);
        EXPECT_THAT(childNames(*field), ElementsAreArray({"Town__h_", "Town"}));
        // The two spaces are what remains of the "[ " and " ]" around the choices when there are
        // none between them.
        EXPECT_THAT(objectBody(*field, kFirstField + 1), ::testing::HasSubstr("/Opt [  ]"));
    }
}

// The rectangle a widget writes.
std::string rectOf(const std::string& body)
{
    // The text between the brackets is copied out, because the match only points into the body. A
    // body without a rectangle gives an empty string.
    std::smatch found;
    return std::regex_search(body, found, std::regex("/Rect \\[ ([^\\]]*) \\]")) ? found[1].str() : "";
}

TEST(ComboBox, HandPrintedComboDrawsItsCellsAndCentresEachCharacterInOne)
{
    pelkan_testing::WordListHome home;
    home.addList("towns.di2", "Tver\r\n");

    // The hand-printed text field of the same cells is the measure.
    FieldPage plain(0);
    // Subtype 0 makes the field hand-printed. It has the same name and subtype as the combo box
    // below but no word list, so any difference between the two pages comes from the list.
    tagKorvatText* cellsOnly = plain.text("Town", 0);
    auto hpr = CreatePdfField(&plain.context, &cellsOnly->head);
    ASSERT_NE(hpr, nullptr);

    FieldPage page(0);
    auto combo = CreatePdfField(&page.context, &townField(page, 0)->head);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(page.contents(), plain.contents());
    // Two empty pages would also compare equal, so this makes sure that cells were drawn at all.
    EXPECT_FALSE(page.contents().empty());
    const std::string comboRect = rectOf(objectBody(*combo, kFirstField + 1));
    EXPECT_EQ(comboRect, rectOf(objectBody(*hpr, kFirstField + 1)));
    // The shadow stands exactly over the combo box.
    EXPECT_EQ(rectOf(objectBody(*combo, kFirstField)), comboRect);

    // An invisible combo box must leave the page blank: cells are drawn in the page's own
    // contents, where the widget's no-view flag would not hide them.
    FieldPage hidden(0);
    tagKorvatText* invisible = townField(hidden, 0);
    invisible->field.fieldBits = 0x8;
    // Creating the field is enough to draw its cells, so the result is only checked for null and
    // then dropped.
    ASSERT_NE(CreatePdfField(&hidden.context, &invisible->head), nullptr);
    EXPECT_EQ(hidden.contents(), "");
}

} // namespace
