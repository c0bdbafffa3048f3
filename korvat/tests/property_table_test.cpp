// The built-in property table, property texts of one atom and of several,
// the per-name functions and the errors they catch inside.

#include <bit>
#include <cstdlib>
#include <cstring>
#include <list>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <common/cp1251_literal.h>
#include <korvat/korvat_properties.h>

#include "api_testing.h"
#include "property_table/property_desc.h"

namespace {

using namespace common::literals;
using namespace korvat_api_testing;

class Properties : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        form = NewForm();
        ASSERT_NE(form, 0u);
        // Adding moves a section's records: they are found once all are in.
        ASSERT_TRUE(Add<tagKorvatLine>(form, "Line1"));
        ASSERT_TRUE(Add<tagKorvatLabel>(form, "Label1", {10, 0, 19, 9}));
        ASSERT_TRUE(Add<tagKorvatLabel>(form, "Label2", {20, 0, 29, 9}));
        ASSERT_TRUE(Add<tagKorvatText>(form, "Field1", {30, 0, 39, 9}));
        ASSERT_TRUE(Add<tagKorvatMark>(form, "Mark1", {40, 0, 49, 9}));
        line = Find<tagKorvatLine>(form, "Line1");
        label = Find<tagKorvatLabel>(form, "Label1");
        label2 = Find<tagKorvatLabel>(form, "Label2");
        field = Find<tagKorvatText>(form, "Field1");
        mark = Find<tagKorvatMark>(form, "Mark1");
        ASSERT_TRUE(line && label && label2 && field && mark);
        head = &KorvatGetInfo(form, nullptr)->form;
    }

    std::string Props(const tagKorvatAtom* atom) { return KorvatGetPropertyString(form, atom); }
    std::string Props(std::list<tagKorvatAtom*> atoms) { return KorvatGetPropertyString(form, atoms); }
    int Set(tagKorvatAtom* atom, const std::string& text, korvat::CPropertyError* error = nullptr)
    {
        return KorvatSetPropertyString(form, atom, text, error);
    }
    std::string FreeForm(const tagKorvatAtom* atom)
    {
        const char* text = KorvatGetStrPtr(form, static_cast<int>(Copy(atom->propStr)));
        return text ? text : "(none)";
    }
    std::string GetString(const tagKorvatAtom* atom, const char* name)
    {
        char buffer[300] = {};
        int result = KorvatPropGetString(form, atom, name, buffer, sizeof buffer - 1);
        return result == KORVAT_PROP_OK ? std::string(buffer) : "result " + std::to_string(result);
    }

    KorvatHandle form = 0;
    tagKorvatLine* line = nullptr;
    tagKorvatLabel* label = nullptr;
    tagKorvatLabel* label2 = nullptr;
    tagKorvatText* field = nullptr;
    tagKorvatMark* mark = nullptr;
    tagKorvatAtom* head = nullptr;
};

// The table's rows by number, as each kind sees them.
std::set<int> Rows(uint32_t tp)
{
    std::set<int> rows;
    int number = 1;
    for (const korvat::PropertyDesc& desc : korvat::PropertyTable()) {
        if (desc.kinds & korvat::KindBit(tp))
            rows.insert(number);
        ++number;
    }
    return rows;
}

std::set<int> Span(int first, int last, std::set<int> rows = {})
{
    for (int i = first; i <= last; ++i)
        rows.insert(i);
    return rows;
}

TEST(PropertyTable, SixtyTwoUniqueNamesAndTheRowsOfEachKind)
{
    auto table = korvat::PropertyTable();
    ASSERT_EQ(table.size(), 62u);
    std::set<std::string> names;
    for (const korvat::PropertyDesc& desc : table)
        EXPECT_TRUE(names.insert(desc.name).second) << desc.name;
    EXPECT_EQ(std::string(table[0].name), "left");
    EXPECT_EQ(std::string(table[45].name), "dict_unsort");
    EXPECT_EQ(std::string(table[61].name), "embedding_fonts");

    EXPECT_EQ(Rows(FT_LINE), Span(1, 10));
    EXPECT_EQ(Rows(FT_LABEL), Span(11, 16, Span(1, 8)));
    EXPECT_EQ(Rows(FT_TEXT), Span(17, 46, Span(1, 7)));
    EXPECT_EQ(Rows(FT_MARK), Span(1, 7));
    EXPECT_EQ(Rows(FT_PICT), Span(1, 7));
    EXPECT_EQ(Rows(FT_FORM), Span(47, 62, {2, 4}));
}

// Where each integer property keeps its value, counted in bytes from the
// start of the record (for the form: of its header record).
struct IntField {
    const char* name;
    uint32_t kind;
    int offset;
    int width;      // bytes
    uint32_t mask;  // the bits the property owns
};

const IntField kIntFields[] = {
    {"left", FT_LINE, 24, 2, 0xFFFF},
    {"top", FT_MARK, 26, 2, 0xFFFF},
    {"right", FT_TEXT, 28, 2, 0xFFFF},
    {"bottom", FT_LABEL, 30, 2, 0xFFFF},
    {"right", FT_FORM, 44, 2, 0xFFFF},
    {"bottom", FT_FORM, 46, 2, 0xFFFF},
    {"foreground", FT_LABEL, 32, 4, 0xFFFFFF},
    {"background", FT_TEXT, 36, 4, 0xFFFFFF},
    {"optional", FT_MARK, 20, 4, 0x1},
    {"dont_sweep", FT_LABEL, 20, 4, 0x80000},
    {"korvat_cut", FT_LINE, 20, 4, 0x10000000},
    {"line_style", FT_LINE, 20, 4, 0x0F000000},
    {"negative", FT_LABEL, 20, 4, 0x20},
    {"word_break", FT_LABEL, 196, 4, 0x10},
    {"invisible", FT_TEXT, 312, 4, 0x8},
    {"read_only", FT_TEXT, 312, 4, 0x2},
    {"disabled", FT_TEXT, 312, 4, 0x4},
    {"inline", FT_TEXT, 312, 4, 0x1},
    {"confirm1", FT_TEXT, 312, 4, 0x100},
    {"confirm2", FT_TEXT, 312, 4, 0x200},
    {"retype", FT_TEXT, 312, 4, 0x400},
    {"uncsel", FT_TEXT, 312, 4, 0x10},
    {"chk_not_empty", FT_TEXT, 300, 4, 0x1},
    {"chk_bad_recog", FT_TEXT, 300, 4, 0x20},
    {"warn_bad_char", FT_TEXT, 304, 4, 0x4},
    {"warn_undefined", FT_TEXT, 304, 4, 0x40},
    {"err_out_of_range", FT_TEXT, 308, 4, 0x2},
    {"err_undefined", FT_TEXT, 308, 4, 0x40},
    {"dict_unsort", FT_TEXT, 908, 1, 0x20},
    {"master", FT_FORM, 3691, 4, 0x1},
    {"first_in_pack", FT_FORM, 3691, 4, 0x2},
    {"first_in_doc", FT_FORM, 3691, 4, 0x4},
    {"docs_count_max", FT_FORM, 3683, 2, 0xFFFF},
    {"docs_count_min", FT_FORM, 3685, 2, 0xFFFF},
    {"pages_count_max", FT_FORM, 3687, 2, 0xFFFF},
    {"pages_count_min", FT_FORM, 3689, 2, 0xFFFF},
    {"dpi", FT_FORM, 300, 2, 0xFFFF},
    {"language", FT_FORM, 3731, 1, 0xFF},
    {"form_is_flexible", FT_FORM, 36, 4, 0x10000},
    {"embedding_fonts", FT_FORM, 3715, 4, 0x1},
};

TEST_F(Properties, IntegerPropertiesOwnTheirBitsAndNothingElse)
{
    auto* info = KorvatGetInfo(form, nullptr);
    for (const IntField& f : kIntFields) {
        SCOPED_TRACE(std::string(f.name) + " of kind " + std::to_string(f.kind));
        tagKorvatAtom* atom = f.kind == FT_LINE    ? &line->head
                              : f.kind == FT_LABEL ? &label->head
                              : f.kind == FT_TEXT  ? &field->head
                              : f.kind == FT_MARK  ? &mark->head
                                                   : head;
        unsigned char* record = f.kind == FT_FORM ? reinterpret_cast<unsigned char*>(info)
                                                  : reinterpret_cast<unsigned char*>(atom);
        auto word = [&] {
            uint32_t w = 0;
            std::memcpy(&w, record + f.offset, static_cast<std::size_t>(f.width));
            return w;
        };
        const uint32_t others = word() & ~f.mask;
        // Every owned bit set (a 16-bit field keeps its sign bit clear); a
        // one-bit property takes any non-zero number and reads 1.
        const bool isBit = std::popcount(f.mask) == 1;
        const int shift = std::countr_zero(f.mask);
        const int value = isBit ? 7 : f.mask == 0xFFFF ? 0x7FFF : static_cast<int>(f.mask >> shift);
        const uint32_t stored = isBit ? f.mask : static_cast<uint32_t>(value) << shift;
        ASSERT_EQ(KorvatPropSetInt(form, atom, f.name, value), KORVAT_PROP_OK);
        int read = -1;
        EXPECT_EQ(KorvatPropGetInt(form, atom, f.name, &read), KORVAT_PROP_OK);
        EXPECT_EQ(read, isBit ? 1 : value);
        EXPECT_EQ(word() & f.mask, stored);
        EXPECT_EQ(word() & ~f.mask, others);
        ASSERT_EQ(KorvatPropSetInt(form, atom, f.name, 0), KORVAT_PROP_OK);
        EXPECT_EQ(word(), others);
    }
}

TEST_F(Properties, NumbersAreCutToTheirFieldsAsStored)
{
    struct Case {
        const char* name;
        int value;
        int read;
    };
    const Case cases[] = {
        {"left", 0x12345, 0x2345}, {"right", -3, -3}, {"foreground", -1, 0xFFFFFF}, {"line_style", 0x13, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(KorvatPropSetInt(form, &line->head, c.name, c.value), KORVAT_PROP_OK);
        int read = 0;
        EXPECT_EQ(KorvatPropGetInt(form, &line->head, c.name, &read), KORVAT_PROP_OK);
        EXPECT_EQ(read, c.read);
    }
    EXPECT_EQ(Copy(line->head.foreground), 0xFFFFFFu);

    ASSERT_EQ(KorvatPropSetInt(form, head, "dpi", 0x10096), KORVAT_PROP_OK);
    ASSERT_EQ(KorvatPropSetInt(form, head, "language", 0x1FF), KORVAT_PROP_OK);
    EXPECT_EQ(Copy(KorvatGetInfo(form, nullptr)->xDpi), 0x96);
    EXPECT_EQ(Copy(KorvatGetInfo(form, nullptr)->yDpi), 300);
    EXPECT_EQ(Copy(KorvatGetInfo(form, nullptr)->language), 0xFF);
}

TEST_F(Properties, AlignmentsAreOneOfThreeAndOtherNumbersChangeNothing)
{
    const int steps[][3] = {
        // halign set, flags after (low 4 bits), halign read
        {1, 0x1, 1}, {2, 0x2, 2}, {5, 0x2, 2}, {0, 0x0, 0},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(KorvatPropSetInt(form, &label->head, "halign", step[0]), KORVAT_PROP_OK);
        EXPECT_EQ(Copy(label->style.format) & 0xF, static_cast<uint32_t>(step[1])) << step[0];
        int read = -1;
        KorvatPropGetInt(form, &label->head, "halign", &read);
        EXPECT_EQ(read, step[2]);
    }
    ASSERT_EQ(Set(&label->head, "valign=2"), 1);
    EXPECT_EQ(Copy(label->style.format) & 0xF, KT_BOTTOM);
    ASSERT_EQ(Set(&label->head, "valign=1 halign=1"), 1);
    EXPECT_EQ(Copy(label->style.format) & 0xF, KT_VCENTER | KT_CENTER);
}

TEST_F(Properties, TextsOfFixedFieldsArePaddedAndMayFillThem)
{
    const std::string sixtyFour(64, 'x');
    ASSERT_EQ(KorvatPropSetString(form, &field->head, "caption", (sixtyFour + "yz").c_str()), KORVAT_PROP_OK);
    EXPECT_EQ(std::string(field->field.caption, 64), sixtyFour);
    EXPECT_EQ(GetString(&field->head, "caption"), sixtyFour);
    ASSERT_EQ(KorvatPropSetString(form, &field->head, "caption", "Abcde"), KORVAT_PROP_OK);
    EXPECT_EQ(std::string(field->field.caption, 64), "Abcde" + std::string(59, '\0'));
    EXPECT_NE(Props(&field->head).find("caption=\"Abcde\" "), std::string::npos);

    ASSERT_EQ(Set(head, "page_sub_id=\"123456789\" form_id=\"Anketa\" annotation=\"Form\""), 1);
    auto* info = KorvatGetInfo(form, nullptr);
    EXPECT_EQ(std::string(info->pageSubId, 8), "12345678");
    EXPECT_EQ(std::string(info->form.id, 7), std::string("Anketa\0", 7));
    EXPECT_EQ(std::string(info->caption), "Form");
}

TEST_F(Properties, StringOfAMarkListsItsSevenPropertiesInNameOrder)
{
    EXPECT_EQ(Props(&mark->head),
              "background=16777215 bottom=9 foreground=0 left=40 optional=0 right=49 top=0");
}

TEST_F(Properties, StringOfTheFormListsItsOwnProperties)
{
    ASSERT_EQ(KorvatPropSetString(form, head, "annotation", "Anketa"), KORVAT_PROP_OK);
    const std::string text = Props(head);
    std::string names;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t eq = text.find('=', at);
        names += text.substr(at, eq - at) + ",";
        std::size_t space = text.find(' ', eq);
        at = space == std::string::npos ? text.size() : space + 1;
    }
    EXPECT_EQ(names,
              "annotation,bottom,doc_id,docs_count_max,docs_count_min,dpi,embedding_fonts,first_in_doc,"
              "first_in_pack,form_id,form_is_flexible,language,master,page_id,page_sub_id,pages_count_max,"
              "pages_count_min,right,");
    EXPECT_EQ(text.rfind("annotation=\"Anketa\" ", 0), 0u);
    EXPECT_NE(text.find(" dpi=300 "), std::string::npos);
}

TEST_F(Properties, ALabelRoundTripsItsText)
{
    constexpr auto kProba = "Проба"_cp1251;
    const std::string proba(kProba.view());
    const std::string text = "str=\"" + proba + "\" halign=1 zz=5 q=\"a\\\"b\"";
    ASSERT_EQ(Set(&label->head, text), 1);
    EXPECT_EQ(std::string(KorvatGetAtomText(form, &label->head)), proba);
    EXPECT_EQ(GetString(&label->head, "q"), "a\"b");
    const std::string shown = Props(&label->head);
    EXPECT_NE(shown.find("q=\"a\\\"b\""), std::string::npos) << shown;
    EXPECT_NE(shown.find(" zz=5"), std::string::npos) << shown;
    EXPECT_NE(shown.find("halign=1 "), std::string::npos) << shown;

    // The text shown is a text that sets the same again.
    ASSERT_EQ(Set(&label2->head, shown), 1);
    EXPECT_EQ(Props(&label2->head), shown);
    EXPECT_EQ(FreeForm(&label2->head), "q=\"a\\\"b\" zz=5");
}

TEST_F(Properties, TheFreeFormPropertiesBecomeThoseOfTheText)
{
    ASSERT_EQ(Set(&mark->head, "zz=1"), 1);
    ASSERT_EQ(Set(&mark->head, "yy=2"), 1);
    EXPECT_EQ(FreeForm(&mark->head), "yy=2");
    ASSERT_EQ(Set(&line->head, "line_style=3"), 1);
    ASSERT_EQ(Set(&line->head, "line_style=1"), 1);
    EXPECT_EQ((Copy(line->head.st) & FS_LINE_STYLE) >> 24, 1u);
    // A built-in name that the kind lacks is a free-form one.
    ASSERT_EQ(Set(&label->head, "caption=\"Name\" left=?"), 1);
    EXPECT_EQ(GetString(&label->head, "caption"), "Name");
    EXPECT_EQ(FreeForm(&label->head), "caption=\"Name\"");
    EXPECT_EQ(Copy(label->head.rect.left), 10);
}

TEST_F(Properties, WrongClassForABuiltInNameChangesNothing)
{
    const std::string before = Props(&field->head);
    korvat::CPropertyError error(nullptr, 0);
    EXPECT_EQ(Set(&field->head, "left=5 caption=3", &error), 0);
    EXPECT_STREQ(error.message, "invalid property type");
    EXPECT_EQ(error.position, 7);
    EXPECT_EQ(Props(&field->head), before);
    // The class is checked for every kind: on a label too.
    EXPECT_EQ(Set(&label->head, "caption=3", &error), 0);
    EXPECT_STREQ(error.message, "invalid property type");
    EXPECT_EQ(Copy(label->head.propStr), 0u);
    EXPECT_FALSE(reports.console.empty());
}

TEST_F(Properties, ParseErrorsComeBackFromTheCEntryWithTheirPlaces)
{
    struct Case {
        const char* text;
        const char* message;
        int position;
    };
    const Case cases[] = {
        {"a=12b", "invalid number format", 4},
        {"1a=2", "property name expected", 0},
        {"a 1=2", "`=' expected", 2},
        {"a=[1 2]", "`,' expected", 5},
        {"a=\"open", "`\"' expected", 7},
        {"a=99999999999", "invalid number format", 11},
        {"left=\"x\"", "invalid property type", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int position = -2;
        const char* message = nullptr;
        EXPECT_EQ(KorvatSetPropStr(form, &mark->head, c.text, &position, &message), 0);
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(position, c.position);
    }
    EXPECT_EQ(Copy(mark->head.propStr), 0u);
    int position = -2;
    const char* message = "untouched";
    EXPECT_EQ(KorvatSetPropStr(form, &mark->head, "zz=1", &position, &message), 1);
    EXPECT_EQ(KorvatSetPropStr(0, &mark->head, "zz=1", &position, &message), 0);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM);
}

TEST_F(Properties, ListsShowSharedValuesDifferencesAndMissingNames)
{
    ASSERT_EQ(KorvatSetAtomText(form, &label->head, "A"), 1);
    ASSERT_EQ(KorvatSetAtomText(form, &label2->head, "B"), 1);
    ASSERT_EQ(Set(&label->head, "zz=1 same=[1,2]"), 1);
    ASSERT_EQ(Set(&label2->head, "same=[1,2]"), 1);
    std::list<tagKorvatAtom*> labels = {&label->head, &label2->head};
    const std::string merged = Props(labels);
    for (const char* part : {"str=?", "zz?=1", "same=[1,2]", "left=?", "top=0", "bottom=9"})
        EXPECT_NE((" " + merged + " ").find(std::string(" ") + part + " "), std::string::npos) << part << " in "
                                                                                               << merged;
    EXPECT_EQ(Props(std::list<tagKorvatAtom*>{}), "");

    // A line and a mark share only the head's properties; the rest is partial.
    const std::string mixed = Props({&line->head, &mark->head});
    EXPECT_NE(mixed.find("line_style?=0"), std::string::npos) << mixed;
    EXPECT_NE(mixed.find("optional=0"), std::string::npos) << mixed;
}

TEST_F(Properties, ADifferenceAmongSomeAtomsStaysPartial)
{
    ASSERT_EQ(Set(&label->head, "zz=1"), 1);
    ASSERT_EQ(Set(&label2->head, "zz=2"), 1);
    // The mark lacks zz, the labels differ: both facts show.
    EXPECT_NE(Props({&mark->head, &label->head, &label2->head}).find("zz?=?"), std::string::npos);
}

TEST_F(Properties, SettingAListKeepsWhatAQuestionMarkKeeps)
{
    ASSERT_EQ(KorvatSetAtomText(form, &label->head, "A"), 1);
    ASSERT_EQ(KorvatSetAtomText(form, &label2->head, "B"), 1);
    std::list<tagKorvatAtom*> labels = {&label->head, &label2->head};
    ASSERT_EQ(KorvatSetPropertyString(form, labels, "str=?"), 1);
    EXPECT_EQ(std::string(KorvatGetAtomText(form, &label->head)), "A");
    EXPECT_EQ(std::string(KorvatGetAtomText(form, &label2->head)), "B");
    ASSERT_EQ(KorvatSetPropertyString(form, labels, "str=\"C\""), 1);
    EXPECT_EQ(std::string(KorvatGetAtomText(form, &label->head)), "C");
    EXPECT_EQ(std::string(KorvatGetAtomText(form, &label2->head)), "C");

    ASSERT_EQ(Set(&label->head, "zz=1"), 1);
    ASSERT_EQ(KorvatSetPropertyString(form, labels, Props(labels)), 1);
    EXPECT_EQ(FreeForm(&label->head), "zz=1");
    EXPECT_EQ(FreeForm(&label2->head), "");
    ASSERT_EQ(KorvatSetPropertyString(form, labels, "zz?=2 yy=?"), 1);
    EXPECT_EQ(FreeForm(&label->head), "zz=2");
    EXPECT_EQ(FreeForm(&label2->head), "");

    korvat::CPropertyError error(nullptr, 0);
    EXPECT_EQ(KorvatSetPropertyString(form, labels, "str=1", &error), 0);
    EXPECT_STREQ(error.message, "invalid property type");
    EXPECT_EQ(std::string(KorvatGetAtomText(form, &label2->head)), "C");
}

TEST_F(Properties, PerNameFunctionsReportWhatTheyFound)
{
    EXPECT_EQ(KorvatPropSetInt(form, &mark->head, "zz", 1), KORVAT_PROP_ADDED);
    EXPECT_EQ(KorvatPropSetInt(form, &mark->head, "zz", 2), KORVAT_PROP_REPLACED);
    int value = 0;
    EXPECT_EQ(KorvatPropGetInt(form, &mark->head, "zz", &value), KORVAT_PROP_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(KorvatPropSetRange(form, &mark->head, "r", -2, 3), KORVAT_PROP_ADDED);
    int low = 0, high = 0;
    EXPECT_EQ(KorvatPropGetRange(form, &mark->head, "r", &low, &high), KORVAT_PROP_OK);
    EXPECT_EQ(low, -2);
    EXPECT_EQ(high, 3);
    EXPECT_EQ(KorvatPropGetRange(form, &mark->head, "left", &low, &high), KORVAT_PROP_WRONG_TYPE);
    EXPECT_EQ(KorvatPropGetInt(form, &mark->head, "nothing", &value), KORVAT_PROP_MISSING);
    EXPECT_EQ(KorvatPropSetRange(form, &mark->head, "left", 1, 2), KORVAT_PROP_WRONG_TYPE);
    EXPECT_EQ(KorvatPropSetString(form, &label->head, "halign", "1"), KORVAT_PROP_WRONG_TYPE);
    EXPECT_EQ(KorvatPropSetString(form, &mark->head, "s", "x\"y\\"), KORVAT_PROP_ADDED);
    EXPECT_EQ(GetString(&mark->head, "s"), "x\"y\\");
    EXPECT_EQ(FreeForm(&mark->head), "r=[-2,3] s=\"x\\\"y\\\\\" zz=2");

    // A name the text could not hold back is refused before it is stored.
    for (const char* name : {"a b", "", "1a", "a=b", "a?"})
        EXPECT_EQ(KorvatPropSetInt(form, &mark->head, name, 1), KORVAT_PROP_BAD_NAME) << name;
    EXPECT_EQ(FreeForm(&mark->head), "r=[-2,3] s=\"x\\\"y\\\\\" zz=2");

    char buffer[4] = {'#', '#', '#', '#'};
    ASSERT_EQ(KorvatPropSetString(form, &mark->head, "s", "ab"), KORVAT_PROP_REPLACED);
    EXPECT_EQ(KorvatPropGetString(form, &mark->head, "s", buffer, 3), KORVAT_PROP_OK);
    EXPECT_EQ(std::string(buffer, 4), std::string("ab\0#", 4));
}

TEST_F(Properties, AnUnreadableStoredTextIsNeverLostOrThrown)
{
    const int broken = KorvatAddStr(form, "zz=1 yy", -1);
    ASSERT_NE(broken, 0);
    mark->head.propStr = static_cast<uint32_t>(broken);
    reports.Clear();

    EXPECT_EQ(Props(&mark->head), "background=16777215 bottom=9 foreground=0 left=40 optional=0 right=49 top=0");
    EXPECT_FALSE(reports.console.empty());
    int value = 0;
    EXPECT_EQ(KorvatPropGetInt(form, &mark->head, "zz", &value), KORVAT_PROP_UNREADABLE);
    EXPECT_EQ(KorvatPropSetInt(form, &mark->head, "zz", 2), KORVAT_PROP_UNREADABLE);
    EXPECT_EQ(KorvatPropGetInt(form, &mark->head, "left", &value), KORVAT_PROP_OK);

    // One atom: the fields are set, the stored text stays, the call fails.
    int position = 0;
    const char* message = nullptr;
    EXPECT_EQ(KorvatSetPropStr(form, &mark->head, "optional=1 xx=1", &position, &message), 0);
    EXPECT_STREQ(message, "`=' expected");
    EXPECT_EQ(position, 7);
    EXPECT_EQ(Copy(mark->head.st) & FS_OPTIONAL, FS_OPTIONAL);
    EXPECT_EQ(Copy(mark->head.propStr), static_cast<uint32_t>(broken));

    // A list takes it as empty.
    EXPECT_EQ(KorvatSetPropertyString(form, std::list<tagKorvatAtom*>{&mark->head}, "xx=1"), 1);
    EXPECT_EQ(FreeForm(&mark->head), "xx=1");
}

TEST_F(Properties, ARefusedLabelTextKeepsTheOldOne)
{
    ASSERT_EQ(KorvatSetAtomText(form, &label->head, "Old"), 1);
    const std::string huge(70000, 'x');
    EXPECT_EQ(KorvatPropSetString(form, &label->head, "str", huge.c_str()), KORVAT_PROP_OK);
    EXPECT_EQ(reports.Asserted("hStr"), 1);
    EXPECT_EQ(std::string(KorvatGetAtomText(form, &label->head)), "Old");
}

TEST_F(Properties, GetPropStrIsACopyForTheCaller)
{
    char* text = KorvatGetPropStr(form, &mark->head);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), Props(&mark->head));
    std::free(text);
    EXPECT_EQ(KorvatGetPropStr(form, nullptr), nullptr);
    EXPECT_EQ(KorvatGetPropStr(0, &mark->head), nullptr);
    EXPECT_EQ(KorvatGetError(), KORVAT_ER_NOFORM);
}

} // namespace
