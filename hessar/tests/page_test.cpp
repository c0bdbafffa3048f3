#include "hessar/hessar.h"

#include "page_form.h"

#include <engine_testing/node_run.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using hessar_testing::PageForm;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page without the inside of its script element, which holds the
// templates and the compiled rules and is checked on its own.
std::string ScriptOf(const std::string& page)
{
    const std::string open = "<script language='javascript'>\r\n", close = "  </script>\r\n";
    const std::size_t from = page.find(open), to = page.find(close);
    if (from == std::string::npos || to == std::string::npos || to < from)
        return {};
    return page.substr(from + open.size(), to - from - open.size());
}

std::string WithoutScript(const std::string& page)
{
    const std::string open = "<script language='javascript'>\r\n", close = "  </script>\r\n";
    const std::size_t from = page.find(open), to = page.find(close);
    if (from == std::string::npos || to == std::string::npos || to < from)
        return page;
    return page.substr(0, from + open.size()) + page.substr(to);
}

// The form of the golden page: a label, a one-line field with a limit, a
// text area, a word list, a check box field, a check mark and a button.
void FillSmallForm(PageForm& f)
{
    f.SetInfoTexts("Small form", "ZP12", "1", "forms.example:8080", "office@forms.example");
    f.AddLabel("L1", {30, 30, 300, 90}, "Surname");
    f.AddText("SURNAME", {300, 150, 900, 210}, "Ivanov", [](tagKorvatText& t) { t.maxChars = 30; });
    f.AddText("NOTES", {300, 300, 900, 420}, "one\r\ntwo", [](tagKorvatText& t) {
        t.style.format = KT_WORDBREAK;
        t.maxLines = 1;
    });
    f.AddText("AGREED", {300, 450, 340, 490}, nullptr, [](tagKorvatText& t) { t.subtype = 3; });
    f.AddText("RO", {300, 510, 600, 560}, nullptr, [](tagKorvatText& t) { t.field.fieldBits = 0x2; });
    f.AddMark("M_ON", {300, 600, 340, 640}, "\xC4");
    f.AddMark("M_OFF", {400, 600, 440, 640}, "\x58");
    f.AddMark("SEND", {600, 600, 900, 660}, nullptr, true, "Send");
    f.AddText("HIDDEN", {0, 0, 10, 10}, "x", [](tagKorvatText& t) { t.field.fieldBits = 0x8; });
}

TEST(AbsolutePage, GoldenPageOfASmallForm)
{
    PageForm f;
    FillSmallForm(f);
    engine_testing::ScratchDir dir;
    const fs::path page = dir.path() / "page.htm";
    ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, page.c_str()));
    const std::string bytes = ReadFile(page);
    const std::string golden = std::string(std::getenv("ENGINE_SOURCE_DIR")) + "/hessar/tests/golden/small_form.htm";
    if (std::getenv("HESSAR_WRITE_GOLDEN"))
        std::ofstream(golden, std::ios::binary) << WithoutScript(bytes);
    EXPECT_EQ(WithoutScript(bytes), ReadFile(golden));
    // Every line feed is a CR LF, the script's included.
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
    // The three templates, in their order, then the form's handlers.
    const std::string script = ScriptOf(bytes);
    const std::size_t helpers = script.find("function cpHandlerPassed"), ctx = script.find("function caGetItems");
    EXPECT_NE(helpers, std::string::npos);
    EXPECT_NE(ctx, std::string::npos);
    EXPECT_LT(helpers, ctx);
    EXPECT_TRUE(fs::exists(dir.path() / "Red32.gif"));
    EXPECT_TRUE(fs::exists(dir.path() / "Yellow32.gif"));
}

} // namespace

namespace {

std::string SourceFile(const std::string& relative)
{
    return std::string(std::getenv("ENGINE_SOURCE_DIR")) + "/" + relative;
}

// An engine home of its own: the built templates, and the user word lists
// beside it.
class PageHome {
public:
    PageHome()
    {
        fs::create_directories(home / "TPL" / "PICT");
        fs::create_directories(dir.path() / "vocs" / "usr");
        for (const char* name : {"stdHelpers.js", "StdChecks.js", "HTML_ctx.js"})
            fs::copy_file(SourceFile("data/TPL/") + name, home / "TPL" / name);
        for (const char* name : {"Red32.gif", "Yellow32.gif"})
            fs::copy_file(SourceFile("data/TPL/PICT/") + name, home / "TPL" / "PICT" / name);
        const char* old = std::getenv("BASLO_HOME");
        saved = old ? old : "";
        hadHome = old != nullptr;
        setenv("BASLO_HOME", (home.string() + "/").c_str(), 1);
    }
    ~PageHome()
    {
        if (hadHome)
            setenv("BASLO_HOME", saved.c_str(), 1);
        else
            unsetenv("BASLO_HOME");
    }
    void WordList(const std::string& name, const std::string& lines)
    {
        std::ofstream(dir.path() / "vocs" / "usr" / (name + ".di2"), std::ios::binary) << lines;
    }

    engine_testing::ScratchDir dir;
    fs::path home = dir.path() / "home";
    std::string saved;
    bool hadHome = false;
};

} // namespace

namespace {

// A text as the probe prints it inside a JSON string.
std::string Json(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

engine_testing::ToolRun RunTool(std::vector<std::string> argv)
{
    const std::optional<std::string> tool = engine_testing::findTool(argv[0]);
    if (!tool) {
        engine_testing::ToolRun missing;
        missing.err = argv[0] + " is not installed";
        return missing;
    }
    argv[0] = *tool;
    return engine_testing::runTool(argv);
}

const char* const kTitle = "T'\"<script>alert(1)</script>&";
const char* const kLabel = "</textarea><script>alert(2)</script> & \"q\" 'a'";
const char* const kQuoteId = "A'B\"C";
const char* const kValue = "it's \"&\" fine";
const char* const kCaption = "\"><img src=x onerror=alert(5)>";
const char* const kWords[] = {"</option><script>alert(4)</script>", "a&b", "'q'"};

void FillHostileForm(PageForm& f)
{
    f.SetInfoTexts(kTitle, "P'1", "", "javascript:alert(1)", "x'onmouseover='alert(1)@m");
    f.AddLabel("L1", {30, 30, 600, 90}, kLabel, "javascript:alert(3)");
    f.AddText(kQuoteId, {300, 150, 900, 210}, kValue);
    f.AddText("ABCDEFGHIJKLMNOP", {300, 250, 900, 310}, "sixteen");
    f.AddText("LIST", {300, 350, 900, 410}, "a&b", [](tagKorvatText& t) { std::strcpy(t.vocabulary, "#hostile"); });
    f.AddText("NOTE", {300, 450, 900, 600}, kValue, [](tagKorvatText& t) { t.style.format = KT_WORDBREAK; });
    f.AddMark("BTN", {300, 650, 600, 700}, nullptr, true, kCaption);
    f.AddPicture("P1", {600, 700, 700, 800}, "/nowhere/p'ic.gif", " JavaScript:alert(6)");
}

TEST(AbsolutePage, HostileTextsStayText)
{
    PageHome home;
    std::string words;
    for (const char* w : kWords)
        words += std::string(w) + "\r\n";
    home.WordList("hostile", words);
    PageForm f;
    FillHostileForm(f);
    const fs::path page = home.dir.path() / "out" / "page.htm";
    fs::create_directories(page.parent_path());
    ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, page.c_str()));

    const engine_testing::ToolRun tidy = RunTool({"tidy", "-q", "-e", "-raw", page.string()});
    EXPECT_NE(tidy.status, -1) << tidy.err;
    EXPECT_EQ(tidy.err.find("Error:"), std::string::npos) << tidy.err;

    const engine_testing::AcornParse parse = engine_testing::parseWithAcorn(ScriptOf(ReadFile(page)), 3, "windows-1251");
    EXPECT_TRUE(parse.ok) << parse.error;

    const engine_testing::ToolRun probe = RunTool({"python3", SourceFile("hessar/tests/page_probe.py"), page.string()});
    ASSERT_EQ(probe.status, 0) << probe.err;
    const std::string& found = probe.out;
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = found.find(what); at != std::string::npos; at = found.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("{\"tag\": \"script\""), 1u);
    EXPECT_EQ(count("{\"tag\": \"a\""), 0u) << "script links must lose their link";
    EXPECT_EQ(count("{\"tag\": \"b\""), 0u);
    EXPECT_EQ(count("{\"tag\": \"img\""), 2u * 5 + 1) << "two markers per field and the picture";
    EXPECT_EQ(count("\"onerror\": "), 0u);
    EXPECT_EQ(count("onmouseover\": "), 0u);
    EXPECT_EQ(count("{\"text\": \"title\", \"data\": \"" + Json(kTitle) + "\"}"), 1u) << found;
    EXPECT_EQ(count("{\"text\": \"font\", \"data\": \"" + Json(kLabel) + "\"}"), 1u);
    for (const char* w : kWords)
        EXPECT_EQ(count("{\"text\": \"option\", \"data\": \"" + Json(w) + "\"}"), 1u) << w;
    EXPECT_EQ(count("{\"text\": \"textarea\", \"data\": \"" + Json(kValue) + "\"}"), 1u);
    EXPECT_EQ(count("\"name\": \"" + Json(kQuoteId) + "\", \"style\""), 1u);
    EXPECT_EQ(count("\"value\": \"" + Json(kValue) + "\""), 1u);
    EXPECT_EQ(count("\"name\": \"ABCDEFGHIJKLMNOP\", \"style\""), 1u);
    EXPECT_EQ(count("{\"tag\": \"input\", \"attrs\": {\"type\": \"button\", \"value\": \"" + Json(kCaption) + "\""),
              1u);
    EXPECT_EQ(count("\"src\": \"p'ic.gif\""), 1u);
    EXPECT_EQ(count("\"action\": \"mailto:x'onmouseover='alert(1)@m\""), 1u);
    EXPECT_EQ(count("\"onkeypress\": \"INNER_addvalue(document.Query.LIST)\""), 1u);
    EXPECT_EQ(count("\"onblur\": \"return ceOnFieldKillFocus(\\\"A\\\\'B\\\\\\\"C\\\")\""), 1u) << found;
}

} // namespace

namespace {

std::string SavedPage(PageForm& f, const engine_testing::ScratchDir& dir)
{
    const fs::path page = dir.path() / "page.htm";
    EXPECT_TRUE(HESSAR_SaveAsHTML(f.form, page.c_str()));
    return WithoutScript(ReadFile(page));
}

TEST(AbsolutePage, UnwritablePathAnswersZeroAndLeavesNothing)
{
    PageForm f;
    FillSmallForm(f);
    engine_testing::ScratchDir dir;
    EXPECT_FALSE(HESSAR_SaveAsHTML(f.form, (dir.path() / "missing" / "page.htm").c_str()));
    fs::create_directories(dir.path() / "folder.htm");
    EXPECT_FALSE(HESSAR_SaveAsHTML(f.form, (dir.path() / "folder.htm").c_str()));
    EXPECT_FALSE(HESSAR_SaveAsHTML(f.form, ""));
    std::size_t entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        entries += entry.path().filename() != "folder.htm";
    EXPECT_EQ(entries, 0u) << "no page, marker or temporary file is left";
}

TEST(AbsolutePage, PicturesLieBesideThePageUnderTheNameItShows)
{
    engine_testing::ScratchDir src, out;
    fs::create_directories(src.path() / "form" / "sub");
    for (const char* name : {"form/sub/rel.gif", "abs.gif", "up.gif"})
        std::ofstream(src.path() / name) << name;
    PageForm f;
    FillSmallForm(f);
    KorvatSetPathName(f.form, (src.path() / "form").c_str());
    const std::string absolute = (src.path() / "abs.gif").string();
    const uint32_t absHandle =
        reinterpret_cast<tagKorvatPict*>(f.AddPicture("P1", {0, 0, 30, 30}, absolute.c_str()))->fileName;
    f.AddPicture("P2", {0, 0, 30, 30}, "sub/rel.gif");
    f.AddPicture("P3", {0, 0, 30, 30}, "../up.gif");
    fs::create_directories(out.path() / "sub");
    const std::string page = SavedPage(f, out);

    EXPECT_NE(page.find("<img src='abs.gif'"), std::string::npos);
    EXPECT_NE(page.find("<img src='sub/rel.gif'"), std::string::npos);
    EXPECT_NE(page.find("<img src='up.gif'"), std::string::npos);
    EXPECT_EQ(ReadFile(out.path() / "abs.gif"), "abs.gif");
    EXPECT_EQ(ReadFile(out.path() / "sub" / "rel.gif"), "form/sub/rel.gif");
    EXPECT_EQ(ReadFile(out.path() / "up.gif"), "up.gif");
    EXPECT_FALSE(fs::exists(out.path().parent_path() / "up.gif"));
    EXPECT_TRUE(fs::exists(out.path() / "Red32.gif"));
    // The caller's form keeps its picture names.
    EXPECT_EQ(reinterpret_cast<tagKorvatPict*>(KorvatGetAtom(f.form, "P1"))->fileName, absHandle);
    EXPECT_STREQ(KorvatGetStrPtr(f.form, static_cast<int>(absHandle)), absolute.c_str());
}

TEST(AbsolutePage, PageEdgeCases)
{
    engine_testing::ScratchDir dir;
    {
        PageForm f(200); // positions use the x resolution on both axes
        f.SetInfoTexts("", "ZP21", "", "office@forms.example", nullptr);
        f.AddLabel("L1", {100, 100, 400, 130}, "At 200 dpi");
        const std::string page = SavedPage(f, dir);
        EXPECT_NE(page.find("top:36pt; left:36pt; height:10pt; font-family: times; font-size: 10'>"),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find("<title>ZP21</title>"), std::string::npos);
        EXPECT_NE(page.find("action='mailto:office@forms.example'"), std::string::npos);
        EXPECT_NE(page.find("<form name='QueryHttp'>\r\n"), std::string::npos);
        EXPECT_NE(page.find("name='__LogPage_SubPage' value='ZP21'"), std::string::npos);
    }
    {
        PageForm f;
        tagKorvatFont font{};
        std::strcpy(font.faceName, "Arial;x:y");
        font.height = 12;
        font.weight = 700;
        font.italic = 1;
        const int number = KorvatAddFont(f.form);
        ASSERT_GT(number, 0);
        KorvatSetFont(f.form, number, &font);
        tagKorvatLabel* label = reinterpret_cast<tagKorvatLabel*>(f.AddLabel("L1", {0, 0, 300, 60}, "Bold"));
        label->style.font = static_cast<uint32_t>(number);
        const std::string page = SavedPage(f, dir);
        EXPECT_NE(page.find("font-family: Arialxy; font-size: 12pt; font-weight:700; font-color:ff0000'>"
                            "<font style='font-family: Arialxy; font-size: 12pt; font-style: italic'"),
                  std::string::npos)
            << page;
    }
    {
        PageForm f; // only invisible and deleted atoms: an empty page
        f.AddText("HIDDEN", {0, 0, 10, 10}, "x", [](tagKorvatText& t) { t.field.fieldBits = 0x8; });
        f.AddMark("GONE", {0, 0, 10, 10}, nullptr)->st |= FS_DELETED;
        EXPECT_EQ(SavedPage(f, dir), "");
    }
}

} // namespace

namespace {

// A text as a JSON string for a script inside a page.
std::string ScriptString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out + "\"";
}

struct FieldBox {
    std::string name;
    int top, left, height, width; // points
    std::string value;
};

// The probe page: it loads the page in a frame, then writes what it finds
// into its own body, which --dump-dom prints.
std::string ProbePage(const std::vector<FieldBox>& fields)
{
    std::string list = "[";
    for (const FieldBox& f : fields) {
        list += "{name:" + ScriptString(f.name) + ",top:" + std::to_string(f.top) + ",left:" +
                std::to_string(f.left) + ",height:" + std::to_string(f.height) + ",width:" +
                std::to_string(f.width) + ",value:" + ScriptString(f.value) + "},";
    }
    list += "null]";
    std::string words = "[";
    for (const char* w : kWords)
        words += ScriptString(w) + ",";
    words += "null]";
    return R"(<html><body><iframe id="page" src="page.htm" width="1000" height="1400"></iframe>
<pre id="result">not loaded</pre>
<script>
var fields = )" + list + R"(;
var words = )" + words + R"(;
var texts = {title: )" + ScriptString(kTitle) + ", label: " + ScriptString(kLabel) + R"(};
document.getElementById("page").onload = function () {
  var out = [];
  function expect(ok, what) { if (!ok) out.push("BAD " + what); }
  // Layout keeps lengths in 1/64 px.
  function near(css, pt) { return Math.abs(parseFloat(css) - pt * 4 / 3) <= 1 / 64; }
  try {
    var w = this.contentWindow, d = this.contentDocument;
    expect(d.getElementsByTagName("script").length == 1, "script count");
    expect(d.getElementsByTagName("a").length == 0, "links");
    expect(typeof w.ceOnFormOpen == "function", "ceOnFormOpen");
    expect(d.title == texts.title, "title " + d.title);
    expect(d.getElementsByTagName("font")[0].textContent == texts.label, "label");
    for (var i = 0; fields[i]; i++) {
      var f = fields[i], el = d.forms.Query.elements[f.name];
      if (!el) { out.push("BAD missing " + f.name); continue; }
      var cs = w.getComputedStyle(el);
      expect(near(cs.top, f.top) && near(cs.left, f.left) && near(cs.height, f.height) && near(cs.width, f.width),
             f.name + " box " + cs.top + " " + cs.left + " " + cs.height + " " + cs.width);
      expect(el.value == f.value, f.name + " value " + el.value);
    }
    var items = w.caGetItems("LIST");
    for (var k = 0; words[k]; k++) expect(items[k] == words[k], "word " + k + " " + items[k]);
    out.push("probed");
  } catch (e) {
    out.push("BAD error " + e);
  }
  document.getElementById("result").textContent = out.join("\n");
};
</script></body></html>
)";
}

TEST(AbsolutePage, BrowserRunsTheHostilePageAsText)
{
    const std::optional<std::string> chromium = engine_testing::findTool("chromium");
    ASSERT_TRUE(chromium) << "chromium is not installed";
    PageHome home;
    std::string words;
    for (const char* w : kWords)
        words += std::string(w) + "\r\n";
    home.WordList("hostile", words);
    PageForm f;
    FillHostileForm(f);
    const fs::path out = home.dir.path() / "out";
    fs::create_directories(out);
    ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, (out / "page.htm").c_str()));
    const std::vector<FieldBox> fields = {
        {kQuoteId, 36, 72, 14, 144, kValue},
        {"ABCDEFGHIJKLMNOP", 60, 72, 14, 144, "sixteen"},
        {"LIST", 84, 72, 14, 144, "a&b"},
        {"NOTE", 108, 72, 36, 144, kValue},
        {"BTN", 156, 72, 12, 72, kCaption},
    };
    std::ofstream(out / "probe.htm", std::ios::binary) << ProbePage(fields);

    const std::vector<std::string> common = {*chromium, "--headless", "--no-sandbox", "--disable-gpu",
                                             "--allow-file-access-from-files", "--no-first-run",
                                             "--user-data-dir=" + (home.dir.path() / "profile").string(),
                                             "--enable-logging=stderr", "--v=0"};
    std::vector<std::string> dump = common;
    dump.insert(dump.end(), {"--dump-dom", "file://" + (out / "probe.htm").string()});
    const engine_testing::ToolRun run = engine_testing::runTool(dump);
    const std::size_t from = run.out.find("<pre id=\"result\">"), to = run.out.find("</pre>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << run.out << run.err;
    EXPECT_EQ(run.out.substr(from, to - from), "<pre id=\"result\">probed") << run.err;
    EXPECT_EQ(run.err.find(":CONSOLE"), std::string::npos) << "a console message: " << run.err;
    EXPECT_EQ(run.err.find("alert"), std::string::npos) << run.err;

    // A picture of the page, for a look: HESSAR_PAGE_KEEP names the folder.
    // A second browser run costs seconds, so only when asked for.
    const char* keep = std::getenv("HESSAR_PAGE_KEEP");
    if (!keep)
        return;
    const fs::path shot = fs::path(keep) / "hostile_page.png";
    fs::remove(shot);
    std::vector<std::string> screenshot = common;
    screenshot.insert(screenshot.end(), {"--window-size=1000,1400", "--screenshot=" + shot.string(),
                                         "file://" + (out / "page.htm").string()});
    engine_testing::runTool(screenshot);
    EXPECT_EQ(ReadFile(shot).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

} // namespace
