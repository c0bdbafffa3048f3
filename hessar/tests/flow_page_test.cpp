/*
 * Checks the page HESSAR_SaveAsHTML_Simple writes for a form, from its exact bytes down to the
 * order of its rows. The tests build a form in memory, save it into a scratch folder and read the
 * file back, mostly through one shared helper. Row order is tested on a short string of IDs taken
 * from the page, field markup by searching for fragments. One test saves to paths that cannot be
 * written, and the last calls the tag builders directly, with no form.
 */
#include "hessar/hessar.h"

#include "page_support.h"
#include "page_tags.h"

namespace {

using namespace hessar_testing;

// The file name is fixed, so a second save into the same folder replaces the first. A failed save
// is recorded but does not stop the test, and the text returned may then be that of an earlier
// page.
std::string SavedFlow(PageForm& f, const engine_testing::ScratchDir& dir)
{
    const fs::path page = dir.path() / "page.htm";
    EXPECT_TRUE(HESSAR_SaveAsHTML_Simple(f.form, page.c_str()));
    return ReadFile(page);
}

TEST(FlowPage, GoldenPageOfASmallForm)
{
    PageHome home;
    home.WordList("colours", "red\r\ngreen\r\n");
    PageForm f;
    FillRowsForm(f);
    const std::string bytes = SavedFlow(f, home.dir);
    ExpectGolden(bytes, "flow_form.htm");
    ExpectCrLf(bytes);
    EXPECT_FALSE(fs::exists(home.dir.path() / "Red32.gif")) << "the flow page shows no pictures";
}

TEST(FlowPage, EmptyFormGivesTheHeadAndAnEmptyTable)
{
    engine_testing::ScratchDir dir;
    PageForm f;
    // The expected title is the second text, ZP<1>, with its angle brackets escaped; the first
    // text is empty here.
    f.SetInfoTexts("", "ZP<1>", "", nullptr, nullptr);
    // A label alone makes no row, and its text appears nowhere in the expected page.
    f.AddLabel("L1", {0, 0, 300, 60}, "Only a label");
    EXPECT_EQ(SavedFlow(f, dir), "<html>\r\n<head>\r\n<title>ZP&lt;1&gt;</title>\r\n"
                                 "<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\"></meta>\r\n"
                                 "<style type=\"text/css\">\r\n"
                                 "\tspan{vertical-align:top;  font:normal 10pt Serif}\r\n"
                                 "\tspan.stattext{vertical-align:top;  font:normal 8pt Serif}\r\n"
                                 "\tinput{font:normal 10pt Courier New}\r\n"
                                 "\ttextarea{font:normal 10pt Courier New}\r\n"
                                 "</style></head>\r\n\r\n\r\n<body>\r\n"
                                 "<table width=\"100%\" style=\"vertical-align:top\">\r\n"
                                 "</table>\r\n</body>\r\n</html>\r\n");
}

// The page's rows as the items' IDs, a blank between the items of a row and
// "|" between rows.
std::string RowsOf(const std::string& page)
{
    std::string rows;
    // The tab and the line break are part of the pattern, so a change in the page's indentation
    // would make the result empty.
    std::size_t at = page.find("\t<tr>\r\n");
    while (at != std::string::npos) {
        const std::size_t end = page.find("\t</tr>\r\n", at);
        std::string row;
        // When no ID is left, find answers npos, which is never below end, so the loop stops there
        // as well as at the row's end.
        for (std::size_t item = page.find(" id=\"", at); item < end; item = page.find(" id=\"", item + 1)) {
            // 5 is the length of the searched text, from its leading blank to the opening quote.
            const std::size_t from = item + 5, to = page.find('"', from);
            const std::string id = page.substr(from, to - from);
            // An ID with "::" in it is passed over, so elements that carry one do not count as
            // items of the row.
            if (id.find("::") == std::string::npos)
                row += (row.empty() ? "" : " ") + id;
        }
        rows += (rows.empty() ? "" : "|") + row;
        at = page.find("\t<tr>\r\n", end);
    }
    return rows;
}

// Items are sorted by key, and equal keys keep their form order: keys 0, 3, 0, 1 on A to D give A,
// C, D, B. An inline item then joins the row of the item before it in the sorted order, or starts
// the first row if there is none.
TEST(FlowPage, RowsByKeyInFormOrder)
{
    struct Item {
        const char* id;
        int16_t key;
        bool isInline;
        uint32_t state;
    };
    struct Case {
        const char* what;
        std::vector<Item> items; // in form order
        const char* rows;
    };
    const std::vector<Case> cases = {
        {"keys 0, 3, 0, 1", {{"A", 0, false, 0}, {"B", 3, false, 0}, {"C", 0, false, 0}, {"D", 1, false, 0}},
         "A|C|D|B"},
        {"an inline item first starts the first row", {{"A", 0, true, 0}, {"B", 0, true, 0}, {"C", 0, false, 0}},
         "A B|C"},
        {"inline items after their keys' sort", {{"A", 2, false, 0}, {"B", 1, false, 0}, {"C", 2, true, 0}},
         "B|A C"},
        {"state 0x2 and deleted atoms are left out",
         {{"A", 0, false, 0x2}, {"B", 0, false, 0}, {"C", 0, false, FS_DELETED}}, "B"},
    };
    engine_testing::ScratchDir dir;
    for (const Case& c : cases) {
        PageForm f;
        for (const Item& item : c.items) {
            auto* text = f.AddText(item.id, {0, 0, 90, 50}, nullptr);
            text->field.order = item.key;
            text->field.fieldBits = item.isInline ? 0x1 : 0;
            // The bits are added to those the atom already has, while the key and the field bits
            // above are overwritten.
            text->head.st |= item.state;
        }
        EXPECT_EQ(RowsOf(SavedFlow(f, dir)), c.rows) << c.what;
    }
}

TEST(FlowPage, FieldsOfEachKind)
{
    engine_testing::ScratchDir dir;
    PageForm f;
    // This field and AREA hold a value on purpose, so that the markup expected below proves the
    // page leaves it out.
    f.AddText("NOLIMIT", {0, 0, 90, 50}, "v", [](tagKorvatText& t) { t.maxLines = 1; });
    f.AddText("FIVE", {0, 0, 90, 50}, nullptr, [](tagKorvatText& t) { t.maxChars = 5; });
    f.AddText("AREA", {0, 0, 90, 50}, "v", [](tagKorvatText& t) { t.maxLines = 4; });
    f.AddMark("BUTTON", {0, 0, 90, 50}, "\xC4", true, "Go");
    f.AddText("HIDDEN", {0, 0, 90, 50}, "x", [](tagKorvatText& t) { t.field.fieldBits = 0x8; });
    const std::string page = SavedFlow(f, dir);
    // A count of 0 sets no limit: no size or maxlength of 0.
    EXPECT_NE(page.find("<input id=\"NOLIMIT\" type=\"text\"></nobr>"), std::string::npos) << page;
    // One count of 5 gives both the visible size and the input limit.
    EXPECT_NE(page.find("<input id=\"FIVE\" type=\"text\" size=\"5\" maxlength=\"5\"></nobr>"), std::string::npos);
    EXPECT_NE(page.find("<textarea id=\"AREA\" rows=\"4\" style=\"width:400px\"></textarea></nobr>"),
              std::string::npos);
    // A push button is a check box, and no value is shown.
    EXPECT_NE(page.find("<span id=\"BUTTON\"><input type=\"checkbox\" style=\"height:14pt; width:14pt\">Go</span>"),
              std::string::npos);
    // The whole page is searched, so no ID, caption or style used in this test may contain the
    // word.
    EXPECT_EQ(page.find("value"), std::string::npos);
    EXPECT_EQ(page.find("HIDDEN"), std::string::npos);
}

TEST(FlowPage, UnwritablePageAnswersZeroAndLeavesWhatWasThere)
{
    PageForm f;
    f.AddText("A", {0, 0, 90, 50}, nullptr);
    engine_testing::ScratchDir dir;
    // The inner folder keeps folder.htm from being empty, so it cannot simply be replaced by
    // renaming a file onto it.
    fs::create_directories(dir.path() / "folder.htm" / "inside");
    EXPECT_FALSE(HESSAR_SaveAsHTML_Simple(f.form, (dir.path() / "folder.htm").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.htm" / "inside"));
    const fs::path locked = dir.path() / "locked.htm";
    std::ofstream(locked) << "old";
    // Only the file is read-only, its folder stays writable. The save must still answer false and
    // not swap the file for a new one.
    fs::permissions(locked, fs::perms::owner_read);
    EXPECT_FALSE(HESSAR_SaveAsHTML_Simple(f.form, locked.c_str()));
    EXPECT_EQ(ReadFile(locked), "old");
    EXPECT_FALSE(HESSAR_SaveAsHTML_Simple(f.form, nullptr));
    EXPECT_FALSE(HESSAR_SaveAsHTML_Simple(f.form, ""));
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        entries += entry.path().filename() != "folder.htm" && entry.path().filename() != "locked.htm";
    EXPECT_EQ(entries, 0u) << "no temporary file is left";
    // A page that can be written replaces the old one whole.
    const fs::path page = dir.path() / "page.htm";
    // The old text is far longer than the new page, so writing over it without cutting the file
    // would leave some of its # signs behind.
    std::ofstream(page) << std::string(100000, '#');
    EXPECT_TRUE(HESSAR_SaveAsHTML_Simple(f.form, page.c_str()));
    EXPECT_EQ(ReadFile(page).find('#'), std::string::npos);
}

TEST(FlowPage, TagBuilders)
{
    using namespace hessar;
    EXPECT_EQ(Open("td"), "<td>");
    // Attribute starts its result with a blank, so several can be joined and handed to Open
    // without separators.
    EXPECT_EQ(Open("input", Attribute("id", "a\"b") + Attribute("size", "5")), "<input id=\"a&quot;b\" size=\"5\">");
    EXPECT_EQ(Close("span"), "</span>");
    EXPECT_EQ(Attribute("title", "<x>&'\n"), " title=\"&lt;x&gt;&amp;&#39;&#10;\"");
    EXPECT_EQ(FormatString("%d|%s", -12, "ab"), "-12|ab");
    const std::string wide(5000, 'w');
    EXPECT_EQ(FormatString("<%s>", wide.c_str()), "<" + wide + ">") << "no fixed buffer cuts it";
}

} // namespace
