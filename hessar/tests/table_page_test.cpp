#include "hessar/hessar.h"

#include "page_support.h"

#include <algorithm>

namespace {

using namespace hessar_testing;

TEST(TablePage, GoldenPageOfASmallForm)
{
    PageHome home;
    home.WordList("colours", "red\r\ngreen\r\n");
    PageForm f;
    FillRowsForm(f);
    const fs::path page = home.dir.path() / "page.htm";
    ASSERT_TRUE(HESSAR_SaveAsHTML_Plain(f.form, page.c_str()));
    const std::string bytes = ReadFile(page);
    ExpectGolden(WithoutScript(bytes), "table_form.htm");
    ExpectCrLf(bytes);
    EXPECT_TRUE(fs::exists(home.dir.path() / "Red32.gif"));
    EXPECT_TRUE(fs::exists(home.dir.path() / "Yellow32.gif"));
}

} // namespace

namespace {

struct FieldSpec {
    const char* id;
    tagRect16 rect; // left, top, right, bottom
    int16_t group = 0;
    bool isInline = false;
};

void AddFields(PageForm& f, const std::vector<FieldSpec>& fields)
{
    for (const FieldSpec& spec : fields) {
        auto* text = f.AddText(spec.id, spec.rect, nullptr);
        text->field.order = spec.group;
        text->field.fieldBits = spec.isInline ? 0x1 : 0;
        SetCaption(text->field, (std::string("c") + spec.id).c_str());
    }
}

std::string SavedTable(PageForm& f, const engine_testing::ScratchDir& dir)
{
    const fs::path page = dir.path() / "page.htm";
    EXPECT_TRUE(HESSAR_SaveAsHTML_Plain(f.form, page.c_str()));
    return WithoutScript(ReadFile(page));
}

// The page's rows as the controls' names, a blank between the controls of a
// row and "|" between rows.
std::string RowsOf(const std::string& page)
{
    const std::string rowStart = "<tr><td valign=\"top\" align=\"right\">", name = " name=\"";
    std::string rows;
    for (std::size_t row = page.find(rowStart); row != std::string::npos;) {
        const std::size_t next = page.find(rowStart, row + 1);
        if (!rows.empty())
            rows += "|";
        std::string controls;
        for (std::size_t at = page.find(name, row); at < next && at != std::string::npos;
             at = page.find(name, at + 1)) {
            const std::size_t from = at + name.size();
            controls += (controls.empty() ? "" : " ") + page.substr(from, page.find('"', from) - from);
        }
        rows += controls;
        row = next;
    }
    return rows;
}

TEST(TablePage, RowsByGroupThenReadingOrder)
{
    struct Case {
        const char* what;
        std::vector<FieldSpec> fields; // in form order
        const char* rows;
    };
    const std::vector<Case> cases = {
        {"one line, the second and third inline",
         {{"A", {0, 0, 90, 50}}, {"B", {100, 0, 190, 50}, 0, true}, {"C", {200, 0, 290, 50}, 0, true}},
         "A B C"},
        {"an inline field first still opens a row", {{"A", {0, 0, 90, 50}, 0, true}, {"B", {0, 100, 90, 150}}}, "A|B"},
        {"groups 2 and 1 before the ungrouped",
         {{"P", {0, 0, 90, 50}}, {"G2", {0, 100, 90, 150}, 2}, {"G1", {0, 200, 90, 250}, 1}},
         "G1|G2|P"},
        {"equal groups keep form order",
         {{"X", {0, 500, 90, 550}, 1}, {"Y", {0, 0, 90, 50}, 1}, {"Z", {0, 900, 90, 950}, 1}},
         "X|Y|Z"},
        {"side by side: the left one first", {{"R", {500, 0, 590, 50}}, {"L", {0, 10, 90, 60}}}, "L|R"},
        {"above each other, widths overlapping: the upper first",
         {{"LOW", {0, 100, 190, 150}}, {"UP", {50, 0, 250, 60}}},
         "UP|LOW"},
        {"touching edges count as one line", {{"R", {100, 0, 190, 50}}, {"L", {0, 50, 90, 100}}}, "L|R"},
    };
    engine_testing::ScratchDir dir;
    for (const Case& c : cases) {
        PageForm f;
        AddFields(f, c.fields);
        EXPECT_EQ(RowsOf(SavedTable(f, dir)), c.rows) << c.what;
    }
}

// Positions whose comparison goes round in a circle (A before B before C
// before A) still give every field once.
TEST(TablePage, CircularPositionsGiveEveryFieldOnce)
{
    engine_testing::ScratchDir dir;
    PageForm f;
    AddFields(f, {{"A", {0, 100, 50, 200}}, {"B", {100, 50, 150, 250}}, {"C", {200, 0, 250, 60}}});
    std::string rows = RowsOf(SavedTable(f, dir));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, "ABC||");
}

TEST(TablePage, ControlsOfEachKind)
{
    PageHome home;
    home.WordList("empty", "");
    engine_testing::ScratchDir& dir = home.dir;
    PageForm f;
    f.AddText("AREA", {0, 0, 90, 50}, "a\r\nb", [](tagKorvatText& t) { t.style.format = KT_WORDBREAK; });
    f.AddText("NOLIST", {0, 100, 90, 150}, "v", [](tagKorvatText& t) { std::strcpy(t.vocabulary, "#missing"); });
    f.AddText("EMPTY", {0, 200, 90, 250}, "v", [](tagKorvatText& t) { std::strcpy(t.vocabulary, "#empty"); });
    f.AddMark("BUTTON", {0, 300, 90, 350}, "\xC4", true, "Go");
    f.AddMark("OFF", {0, 400, 90, 450}, "\x7F");
    const std::string page = SavedTable(f, dir);
    // A line count of 0 gives three rows; the value is the area's content.
    EXPECT_NE(page.find("<td><textarea rows=\"3\" cols=\"40\" name=\"AREA\"value=\"a&#13;&#10;b\""),
              std::string::npos);
    EXPECT_NE(page.find(">a\r\nb</textarea><img name='err_AREA'"), std::string::npos);
    // A word list without a file: a text input; one without words: only
    // the empty option.
    EXPECT_NE(page.find("<td><input type=\"text\" name=\"NOLIST\" size=\"0\" value=\"v\""), std::string::npos);
    EXPECT_NE(page.find("<td><select name=\"EMPTY\" size=\"1\" >\r\n<option>&nbsp</option>\r\n</select>"),
              std::string::npos);
    // A push button is a check box here; 0x7F is not checked.
    EXPECT_NE(page.find("<td><input type=\"checkbox\" name=\"BUTTON\"checked=\"on\"></input>"), std::string::npos);
    EXPECT_NE(page.find("<td><input type=\"checkbox\" name=\"OFF\"></input>"), std::string::npos);
    // The last row is closed before the table.
    EXPECT_NE(page.find("</td>\r\n</tr></table>\r\n</td></tr></table>\r\n<input type='hidden'"), std::string::npos);
}

TEST(TablePage, FormWithoutVisibleFieldsGivesAnEmptyFile)
{
    engine_testing::ScratchDir dir;
    PageForm f;
    f.AddLabel("L1", {0, 0, 300, 60}, "Only a label");
    f.AddText("HIDDEN", {0, 0, 10, 10}, "x", [](tagKorvatText& t) { t.field.fieldBits = 0x8; });
    f.AddMark("GONE", {0, 0, 10, 10}, nullptr)->st |= FS_DELETED;
    EXPECT_EQ(SavedTable(f, dir), "");
}

TEST(TablePage, UnwritablePageAnswersZeroAndLeavesWhatWasThere)
{
    PageForm f;
    AddFields(f, {{"A", {0, 0, 90, 50}}});
    engine_testing::ScratchDir dir;
    fs::create_directories(dir.path() / "folder.htm" / "inside");
    EXPECT_FALSE(HESSAR_SaveAsHTML_Plain(f.form, (dir.path() / "folder.htm").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.htm" / "inside"));
    const fs::path locked = dir.path() / "locked.htm";
    std::ofstream(locked) << "old";
    fs::permissions(locked, fs::perms::owner_read);
    EXPECT_FALSE(HESSAR_SaveAsHTML_Plain(f.form, locked.c_str()));
    EXPECT_EQ(ReadFile(locked), "old");
    EXPECT_FALSE(HESSAR_SaveAsHTML_Plain(f.form, nullptr));
    EXPECT_FALSE(HESSAR_SaveAsHTML_Plain(f.form, (dir.path() / "missing" / "page.htm").c_str()));
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        entries += entry.path().filename() != "folder.htm" && entry.path().filename() != "locked.htm";
    EXPECT_EQ(entries, 0u) << "no marker or temporary file is left";
}

} // namespace
