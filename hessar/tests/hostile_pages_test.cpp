// The hostile form written as a table page and as a flow page, read by tidy,
// by a tokenizer as a browser's, and by headless Chromium.
#include "hessar/hessar.h"

#include "page_support.h"

#include <engine_testing/tidy_check.h>

namespace {

using namespace hessar_testing;

// Holds what one kind of saved page must contain. The tokenizer test counts against it directly,
// and StyleData hands the same expectations to the script in the browser, so a changed entry
// affects both.
struct Style {
    const char* name;
    bool (*save)(KorvatHandle, const char*);
    std::size_t scripts, images;
    const char* captionTag; // the element that holds the captions
    const char* title;
    std::vector<std::vector<std::string>> rows; // controls, top to bottom
    std::vector<std::string> captions;          // in page order
    std::vector<std::pair<std::string, std::string>> values;
    bool options; // the word list is a select list
};

// The tests pick their style by position, the table page at 0 and the flow page at 1, so the order
// of the entries matters.
std::vector<Style> Styles()
{
    // Controls are looked up by this full ID, so a page that cut it short would fail.
    const std::string sixteen = "ABCDEFGHIJKLMNOP";
    // Texts are given as a reader gets them after decoding: "a&b" is the control's value, however
    // the page escapes it. The flow page orders its rows by the items' keys, so the same controls
    // come in a different order there.
    return {
        {"table", HESSAR_SaveAsHTML_Plain, 1, 2 * 5, "font", kTitle,
         {{"NOTE"}, {"LIST"}, {kQuoteId, sixteen}, {"BTN"}},
         {kNoteCaption, kListCaption, kQuoteCaption, kSixteenCaption, kCaption},
         {{"NOTE", kValue}, {"LIST", "a&b"}, {kQuoteId, kValue}, {sixteen, "sixteen"}},
         true},
        {"flow", HESSAR_SaveAsHTML_Simple, 0, 0, "span", "P'1",
         {{kQuoteId, sixteen}, {"BTN"}, {"NOTE"}, {"LIST"}},
         {kQuoteCaption, kSixteenCaption, kCaption, kNoteCaption, kListCaption},
         {{"NOTE", ""}, {"LIST", ""}, {kQuoteId, ""}, {sixteen, ""}},
         false},
    };
}

// The words go into the home before the save, because the table page itself must carry them as
// options. The path is returned even when the save fails, with the failure recorded.
fs::path HostilePage(PageHome& home, const Style& style)
{
    AddHostileWords(home);
    PageForm f;
    FillHostileForm(f);
    // Each style gets a folder of its own, so both pages can lie in one home; the screenshot test
    // relies on these relative paths.
    const fs::path page = home.dir.path() / style.name / "page.htm";
    fs::create_directories(page.parent_path());
    EXPECT_TRUE(style.save(f.form, page.c_str())) << style.name;
    return page;
}

// Returns nothing because ASSERT_EQ leaves by a plain return, which a function with a result would
// not compile with.
void ReadWithTidyAndTheTokenizer(const Style& style)
{
    PageHome home;
    const fs::path page = HostilePage(home, style);
    EXPECT_TRUE(engine_testing::tidyAccepts(page.string())) << style.name;

    const engine_testing::ToolRun probe =
        engine_testing::runPython({SourceFile("hessar/tests/page_probe.py"), page.string()});
    ASSERT_EQ(probe.status, 0) << probe.err;
    const std::string& found = probe.out;
    // The counts match the probe's printed text, so its spacing and key order are part of the
    // check.
    EXPECT_EQ(CountOf(found, "{\"tag\": \"script\""), style.scripts) << style.name;
    EXPECT_EQ(CountOf(found, "{\"tag\": \"img\""), style.images) << style.name;
    // The closing quote in the pattern keeps "b" from also matching a tag such as "body".
    for (const char* tag : {"a", "b"})
        EXPECT_EQ(CountOf(found, "{\"tag\": \"" + std::string(tag) + "\""), 0u) << style.name << " " << tag;
    // With its quotes and colon the pattern matches an attribute's name, not the same word inside
    // a caption's text.
    EXPECT_EQ(CountOf(found, "\"onerror\": "), 0u) << style.name;
    EXPECT_EQ(CountOf(found, "\"onmouseover\": "), 0u) << style.name;
    EXPECT_EQ(CountOf(found, "{\"text\": \"title\", \"data\": \"" + Json(style.title) + "\"}"), 1u) << found;
    for (const std::string& caption : style.captions) {
        // The string is left open here and closed in the check below, so the entire text must
        // match and not just its start.
        const std::string text = "{\"text\": \"" + std::string(style.captionTag) + "\", \"data\": \"" + Json(caption);
        EXPECT_EQ(CountOf(found, text + "\"}"), 1u) << style.name << " " << caption << "\n" << found;
    }
    for (const char* w : kWords)
        EXPECT_EQ(CountOf(found, "{\"text\": \"option\", \"data\": \"" + Json(w) + "\"}"), style.options ? 1u : 0u)
            << style.name << " " << w;
}

TEST(HostilePages, TidyAndTheTokenizerReadTheTablePage)
{
    ReadWithTidyAndTheTokenizer(Styles()[0]);
}

TEST(HostilePages, TidyAndTheTokenizerReadTheFlowPage)
{
    ReadWithTidyAndTheTokenizer(Styles()[1]);
}

// Every element is followed by a comma. A script array ignores one trailing comma, so two texts
// still give a length of 2, and an empty list gives [].
std::string ScriptArray(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (const std::string& text : texts)
        out += ScriptString(text) + ",";
    return out + "]";
}

// Builds the declaration of the variable style, whose property names kStyleChecks reads; renaming
// one means changing both.
std::string StyleData(const Style& style)
{
    // The outer bracket opened here, like the one of values, is closed only in the return
    // expression.
    std::string rows = "[";
    for (const auto& row : style.rows)
        rows += ScriptArray(row) + ",";
    std::string values = "[";
    for (const auto& [name, value] : style.values)
        values += "[" + ScriptString(name) + "," + ScriptString(value) + "],";
    std::vector<std::string> words;
    // For the flow page the list stays empty, which makes the script skip its option checks.
    if (style.options)
        words.assign(std::begin(kWords), std::end(kWords));
    return "var style = {scripts: " + std::to_string(style.scripts) + ", images: " + std::to_string(style.images) +
           ", captionTag: " + ScriptString(style.captionTag) + ", title: " + ScriptString(style.title) +
           ", rows: " + rows + "], captions: " + ScriptArray(style.captions) + ", values: " + values +
           "], words: " + ScriptArray(words) + "};\n";
}

// Where the controls are shown, as the user sees them: each row's controls
// share a line, each row lies below the one before.
const char* const kStyleChecks = R"(
    expect(d.getElementsByTagName("script").length == style.scripts, "scripts");
    expect(d.getElementsByTagName("img").length == style.images, "images");
    expect(d.querySelectorAll("a, b, [onerror], [onmouseover]").length == 0, "injected elements");
    expect(d.title == style.title, "title " + d.title);
    function control(name) {
      var q = d.forms.Query, el = q ? q.elements[name] : d.getElementById(name);
      if (el && el.tagName == "SPAN") el = el.getElementsByTagName("input")[0];
      if (!el) throw "no control " + name;
      return el;
    }
    var shown = [], holders = d.getElementsByTagName(style.captionTag);
    for (var i = 0; i < holders.length; i++) shown.push(holders[i].textContent);
    expect(JSON.stringify(shown) == JSON.stringify(style.captions), "captions " + JSON.stringify(shown));
    for (var i = 0; i < style.values.length; i++) {
      var v = style.values[i];
      expect(control(v[0]).value == v[1], "value of " + v[0] + ": " + control(v[0]).value);
    }
    if (style.words.length) {
      var options = control("LIST").options;
      expect(options.length == style.words.length + 1, "option count " + options.length);
      for (var k = 0; k < style.words.length; k++)
        expect(options[k + 1].text == style.words[k], "option " + k + " " + options[k + 1].text);
    }
    expect(control("BTN").type == "checkbox", "the button is a check box");
    var above = -1;
    for (var r = 0; r < style.rows.length; r++) {
      var top = 1e9, bottom = -1;
      for (var c = 0; c < style.rows[r].length; c++) {
        var box = control(style.rows[r][c]).getBoundingClientRect();
        expect(box.height > 0, "shown " + style.rows[r][c]);
        top = Math.min(top, box.top);
        bottom = Math.max(bottom, box.bottom);
        if (c > 0) expect(box.top < firstBottom && box.bottom > firstTop, "one line " + style.rows[r][c]);
        else { var firstTop = box.top, firstBottom = box.bottom; }
      }
      expect(top >= above, "row " + r + " at " + top + " under " + above);
      above = bottom;
    }
)";

void ProbeInBrowser(const Style& style)
{
    // Declared before the browser, so it is destroyed after it and the folder outlasts the browser
    // object.
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    const fs::path page = HostilePage(home, style);
    const fs::path probe = page.parent_path() / "probe.htm";
    // The stream is a temporary, closed at the end of this statement, so the probe page is
    // complete on disk before the browser opens it.
    std::ofstream(probe, std::ios::binary) << ProbePage(StyleData(style), kStyleChecks);
    std::string log;
    EXPECT_EQ(browser.Probe(probe, log), "probed") << style.name << "\n" << log;
    // An error the saved page's own script logs to the console fails the test even when all checks
    // pass.
    EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << style.name << " console: " << log;
    EXPECT_EQ(log.find("alert"), std::string::npos) << log;
}

TEST(HostilePages, BrowserShowsTheTablePageAsText)
{
    ProbeInBrowser(Styles()[0]);
}

TEST(HostilePages, BrowserShowsTheFlowPageAsText)
{
    ProbeInBrowser(Styles()[1]);
}

// One picture of both pages side by side (one browser run for both).
TEST(HostilePages, ScreenshotOfBothPages)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    std::string frames;
    for (const Style& style : Styles()) {
        HostilePage(home, style);
        // The source is relative to both.htm, which therefore has to lie in the home folder, above
        // the styles' folders.
        frames += "<iframe src=\"" + std::string(style.name) + "/page.htm\" width=\"960\" height=\"1300\"></iframe>";
    }
    const fs::path both = home.dir.path() / "both.htm";
    std::ofstream(both, std::ios::binary) << "<html><body style=\"margin:0\">" + frames + "</body></html>";
    // Two frames of 960 take 1920 of the 2000 pixels in width, and their height of 1300 fits in
    // 1400. Only the taking of the picture is checked, not its look.
    EXPECT_TRUE(browser.Screenshot(both, home.dir.path() / "hostile_pages.png", "2000,1400"));
}

} // namespace
