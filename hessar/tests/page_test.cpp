#include "hessar/hessar.h"

#include "page_form.h"

#include <engine_testing/node_run.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
