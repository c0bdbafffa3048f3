#pragma once
// What the page tests of every style share: reading pages, an engine home of
// their own, the outside tools, the hostile form, and the browser probe.

#include "page_form.h"

#include "hessar/hessar.h"

#include <engine_testing/chromium.h>
#include <engine_testing/console_lines.h>
#include <engine_testing/file_url.h>

#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace hessar_testing {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page without the inside of its script element, which holds the
// templates and the compiled rules and is checked on its own.
inline std::string ScriptOf(const std::string& page)
{
    const std::string open = "<script language='javascript'>\r\n", close = "  </script>\r\n";
    const std::size_t from = page.find(open), to = page.find(close);
    if (from == std::string::npos || to == std::string::npos || to < from)
        return {};
    return page.substr(from + open.size(), to - from - open.size());
}

inline std::string WithoutScript(const std::string& page)
{
    const std::string open = "<script language='javascript'>\r\n", close = "  </script>\r\n";
    const std::size_t from = page.find(open), to = page.find(close);
    if (from == std::string::npos || to == std::string::npos || to < from)
        return page;
    return page.substr(0, from + open.size()) + page.substr(to);
}

inline std::string SourceFile(const std::string& relative)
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

// A text as the probe prints it inside a JSON string.
inline std::string Json(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

inline const char* const kTitle = "T'\"<script>alert(1)</script>&";
inline const char* const kLabel = "</textarea><script>alert(2)</script> & \"q\" 'a'";
inline const char* const kQuoteId = "A'B\"C";
inline const char* const kValue = "it's \"&\" fine";
inline const char* const kCaption = "\"><img src=x onerror=alert(5)>";
inline const char* const kWords[] = {"</option><script>alert(4)</script>", "a&b", "'q'"};

// Compares `bytes` with the golden page `name`; HESSAR_WRITE_GOLDEN writes
// it anew instead.
inline void ExpectGolden(const std::string& bytes, const std::string& name)
{
    const std::string golden = SourceFile("hessar/tests/golden/" + name);
    if (std::getenv("HESSAR_WRITE_GOLDEN"))
        std::ofstream(golden, std::ios::binary) << bytes;
    EXPECT_EQ(bytes, ReadFile(golden)) << name;
}

// Every line feed of `bytes` is part of a CR LF.
inline void ExpectCrLf(const std::string& bytes)
{
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
}

// How often `what` stands in `text`.
inline std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Captions of the hostile form's fields, which the table and flow pages show.
inline const char* const kQuoteCaption = "</font></td><script>alert(7)</script>";
inline const char* const kSixteenCaption = "<b onmouseover=alert(8)>B&amp;</b>'\"";
inline const char* const kListCaption = "L \"'<";
inline const char* const kNoteCaption = "N </textarea><img src=x onerror=alert(9)>";

inline void SetCaption(tagKorvatFieldPart& field, const char* caption)
{
    korvat::SetFixedText(field.caption, caption);
}

// Fields with groups 0, 0 (inline), 2, 1 and 0 (a button), so the styles'
// orders differ: the table puts the grouped fields first, the flow page the
// ungrouped ones.
inline void FillHostileForm(PageForm& f)
{
    f.SetInfoTexts(kTitle, "P'1", "", "javascript:alert(1)", "x'onmouseover='alert(1)@m");
    f.AddLabel("L1", {30, 30, 600, 90}, kLabel, "javascript:alert(3)");
    f.AddText(kQuoteId, {300, 150, 900, 210}, kValue, [](tagKorvatText& t) { SetCaption(t.field, kQuoteCaption); });
    f.AddText("ABCDEFGHIJKLMNOP", {300, 250, 900, 310}, "sixteen", [](tagKorvatText& t) {
        SetCaption(t.field, kSixteenCaption);
        t.field.fieldBits = 0x1;
    });
    f.AddText("LIST", {300, 350, 900, 410}, "a&b", [](tagKorvatText& t) {
        std::strcpy(t.vocabulary, "#hostile");
        SetCaption(t.field, kListCaption);
        t.field.order = 2;
    });
    f.AddText("NOTE", {300, 450, 900, 600}, kValue, [](tagKorvatText& t) {
        t.style.format = KT_WORDBREAK;
        SetCaption(t.field, kNoteCaption);
        t.field.order = 1;
    });
    f.AddMark("BTN", {300, 650, 600, 700}, nullptr, true, kCaption);
    f.AddPicture("P1", {600, 700, 700, 800}, "/nowhere/p'ic.gif", " JavaScript:alert(6)");
}

// The form of the table and flow golden pages, its atoms in this order: a
// label; a field with a limit and one beside it marked inline without one; a
// text area of four lines; a field of group 1; a check mark with a button
// beside it marked inline; a word list of group 2; a hidden field. Its home
// must hold the word list "colours".
inline void FillRowsForm(PageForm& f)
{
    f.SetInfoTexts("Rows form", "ZP30", "2", "forms.example", nullptr);
    f.AddLabel("L1", {30, 30, 300, 90}, "Not shown");
    f.AddText("NAME", {300, 150, 900, 210}, "Ivan", [](tagKorvatText& t) {
        SetCaption(t.field, "Name");
        t.maxChars = 20;
        t.maxLines = 1;
    });
    f.AddText("CITY", {1000, 150, 1500, 210}, nullptr, [](tagKorvatText& t) {
        SetCaption(t.field, "City");
        t.field.fieldBits = 0x1;
    });
    f.AddText("NOTES", {300, 300, 900, 500}, "one\r\ntwo", [](tagKorvatText& t) {
        SetCaption(t.field, "Notes");
        t.style.format = KT_WORDBREAK;
        t.maxLines = 4;
    });
    f.AddText("FIRST", {300, 600, 900, 660}, "1", [](tagKorvatText& t) {
        SetCaption(t.field, "First");
        t.field.order = 1;
    });
    SetCaption(reinterpret_cast<tagKorvatMark*>(f.AddMark("AGREE", {300, 700, 340, 740}, "\xC4"))->field, "Agree");
    reinterpret_cast<tagKorvatMark*>(f.AddMark("SEND", {400, 700, 600, 740}, nullptr, true, "Send"))->field.fieldBits =
        0x1;
    f.AddText("COLOUR", {300, 800, 900, 860}, "green", [](tagKorvatText& t) {
        SetCaption(t.field, "Colour");
        std::strcpy(t.vocabulary, "#colours");
        t.field.order = 2;
    });
    f.AddText("HIDDEN", {0, 0, 10, 10}, "x", [](tagKorvatText& t) { t.field.fieldBits = 0x8; });
}

// A home with the hostile word list.
inline void AddHostileWords(PageHome& home)
{
    std::string words;
    for (const char* w : kWords)
        words += std::string(w) + "\r\n";
    home.WordList("hostile", words);
}

// A text as a JSON string for a script inside a page.
inline std::string ScriptString(const std::string& text)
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

// The probe's script, run once its frames have loaded: `checks` calls
// expect(ok, what); "probed" is then written, after a line for each failed
// expectation, into the probe's body, which --dump-dom prints.
inline std::string ProbeRun(const std::string& checks)
{
    return R"(  var out = [];
  function expect(ok, what) { if (!ok) out.push("BAD " + what); }
  try {
)" + checks +
           R"(
    out.push("probed");
  } catch (e) {
    out.push("BAD error " + e);
  }
  document.getElementById("result").textContent = out.join("\n");
)";
}

// The probe page: it loads page.htm beside it in a frame and runs `checks`
// there (ProbeRun), a script that sees the frame's window w and document d;
// `data` comes before it.
inline std::string ProbePage(const std::string& data, const std::string& checks)
{
    return R"(<html><body><iframe id="page" src="page.htm" width="1000" height="1400"></iframe>
<pre id="result">not loaded</pre>
<script>
)" + data + R"(
document.getElementById("page").onload = function () {
)" + ProbeRun("    var w = this.contentWindow, d = this.contentDocument;\n" + checks) +
           R"(};
</script></body></html>
)";
}

// Functions for probes of the pages' forms, put before their checks:
// named(d, selector, name, attribute), the elements of `selector` whose
// attribute equals `name`; sent(w, d, form, click), the entries form `form`
// of the page sends when `click` sends it (the formdata event's, which the
// browser writes into the request as they are but for a lone CR or LF,
// which it writes as CR LF), to a frame of the page, or null when it sends
// nothing; expectSent(where, entries, fields, markValue), that `entries`
// hold every key once, each with its line breaks as CR LF, and each of
// `fields`, [name, "text" or "mark", value], under its name with its value,
// a mark with `markValue`. `sink` is the address the forms are sent to,
// kSinkPage beside the probe.
inline const std::string kFormScript = R"(
  function named(d, selector, name, attribute) {
    var all = d.querySelectorAll(selector), found = [];
    for (var i = 0; i < all.length; i++) if (all[i].getAttribute(attribute) === name) found.push(all[i]);
    return found;
  }
  function sent(w, d, name, click) {
    var form = d.forms[name], entries = null, alerts = [];
    var frame = d.createElement("iframe");
    frame.name = "sink";
    d.body.appendChild(frame);
    form.method = "get";
    form.target = "sink";
    form.addEventListener("formdata", function (e) {
      entries = [];
      for (var entry of e.formData) entries.push(entry);
    });
    w.alert = function (text) { alerts.push(String(text)); };
    click();
    return alerts.length ? null : entries;
  }
  function expectSent(where, entries, fields, markValue) {
    expect(entries != null, where + " sends nothing");
    if (!entries) return;
    var counts = Object.create(null);
    for (var i = 0; i < entries.length; i++) {
      var key = entries[i][0];
      counts[key] = (counts[key] || 0) + 1;
      expect(counts[key] == 1, where + " sends " + JSON.stringify(key) + " twice");
      expect(!/\r(?!\n)|(^|[^\r])\n/.test(key), where + " sends " + JSON.stringify(key) + " with its line breaks changed");
    }
    for (var i = 0; i < fields.length; i++) {
      var value = fields[i][1] == "text" ? fields[i][2] : markValue, found = false;
      for (var k = 0; k < entries.length; k++) found = found || (entries[k][0] === fields[i][0] && entries[k][1] === value);
      expect(found, where + " sends no " + JSON.stringify(fields[i][0]) + "=" + JSON.stringify(value) + " in " +
             JSON.stringify(entries));
    }
  }
  var sink = location.href.replace(/probe\.htm$/, "sink.htm");
)";

inline const char* const kSinkPage = "<html><body>sent</body></html>";

// A probe page of several frames (`frames`, iframe elements), which runs
// `checks` (ProbeRun) once all of them have loaded; `data` comes before it.
inline std::string FramesProbePage(const std::string& frames, const std::string& data, const std::string& checks)
{
    return "<html><body>" + frames + R"(<pre id="result">not loaded</pre>
<script>
)" + data + R"(
window.onload = function () {
)" + ProbeRun(checks) +
           R"(};
</script></body></html>
)";
}

// Headless Chromium with a profile in `scratch`, its console on stderr.
class Browser {
public:
    explicit Browser(const fs::path& scratch)
    {
        const engine_testing::Chromium chromium(scratch / "profile");
        const std::optional<std::string> timeout = engine_testing::findTool("timeout");
        if (!chromium.found() || !timeout)
            return;
        // A page whose script stops the browser (an alert that got in waits
        // for a click) must not stop the test. A busy machine running the
        // tests side by side can keep a sound page from showing for 20 s
        // and more, so the limit leaves it a minute.
        const std::vector<std::string> browser =
            chromium.command({"--disable-quic", "--disable-background-networking", "--disable-component-update",
                              "--disable-sync", "--enable-logging=stderr", "--v=0"});
        args_ = {*timeout, "-k", "5", "60"};
        args_.insert(args_.end(), browser.begin(), browser.end());
    }
    bool found() const { return !args_.empty(); }

    // What the probe wrote ("probed" when every expectation held), or the
    // browser's whole output when it wrote nothing; `log` gets its stderr.
    std::string Probe(const fs::path& probe, std::string& log) const
    {
        std::vector<std::string> argv = args_;
        argv.insert(argv.end(), {"--dump-dom", engine_testing::fileUrl(probe)});
        const engine_testing::ToolRun run = engine_testing::runTool(argv);
        log = run.err;
        const std::string open = "<pre id=\"result\">";
        const std::size_t from = run.out.find(open), to = run.out.find("</pre>");
        if (from == std::string::npos || to == std::string::npos || to < from)
            return "no result: " + run.out + run.err;
        return run.out.substr(from + open.size(), to - from - open.size());
    }

    // A PNG picture of the page; false when none came.
    bool Screenshot(const fs::path& page, const fs::path& png, const std::string& size = "1000,1400") const
    {
        fs::remove(png);
        std::vector<std::string> argv = args_;
        argv.insert(argv.end(),
                    {"--window-size=" + size, "--screenshot=" + png.string(), engine_testing::fileUrl(page)});
        engine_testing::runTool(argv);
        return ReadFile(png).substr(0, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
    }

private:
    std::vector<std::string> args_;
};

// The three styles, in the order the tests number them: absolute, table,
// flow.
using PageSave = bool (*)(KorvatHandle, const char*);
inline const PageSave kPageStyles[] = {HESSAR_SaveAsHTML, HESSAR_SaveAsHTML_Plain, HESSAR_SaveAsHTML_Simple};

// The pages one browser probe loads, each in a frame of its own
// ("<out>/<frame>/page.htm"), with the page the forms are sent to beside
// the probe (kFormScript's `sink`).
class ProbedPages {
public:
    explicit ProbedPages(fs::path out) : out_(std::move(out))
    {
        fs::create_directories(out_);
        std::ofstream(out_ / "sink.htm", std::ios::binary) << kSinkPage;
    }

    // Writes `form` in `style` (of kPageStyles) as the page of `frame`.
    // With `refused` given, the style must refuse it with the console line
    // "the form holds <refused>; not written" and leave no file; else write
    // it without a line. A page written (all the same, too) is probed, with
    // `record` for the checks' `pages`.
    void Write(KorvatHandle form, int style, const std::string& frame, const std::string& refused,
               const std::string& record, const std::string& what)
    {
        const fs::path folder = out_ / frame, page = folder / "page.htm";
        fs::create_directories(folder);
        engine_testing::ConsoleLines console;
        const bool saved = kPageStyles[style](form, page.c_str());
        if (!refused.empty()) {
            EXPECT_FALSE(saved) << what;
            EXPECT_TRUE(fs::is_empty(folder)) << what;
            EXPECT_EQ(console.lines, std::vector<std::string>{"HTML " + page.string() + ": the form holds " + refused +
                                                              "; not written"})
                << what;
        } else {
            EXPECT_TRUE(saved) << what;
            EXPECT_EQ(console.lines, std::vector<std::string>{}) << what;
        }
        if (!saved)
            return;
        frames_ += "<iframe id=\"" + frame + "\" src=\"" + frame + "/page.htm\"></iframe>\n";
        records_ += (records_.empty() ? "" : ",\n") + record;
    }

    // What the probe wrote (Browser::Probe) once `checks` ran over the
    // pages written, in `pages`, after kFormScript's functions.
    std::string Probe(const Browser& browser, const std::string& checks, std::string& log) const
    {
        if (records_.empty())
            return "no page written";
        std::ofstream(out_ / "probe.htm", std::ios::binary)
            << FramesProbePage(frames_, "var pages = [" + records_ + "];", kFormScript + checks);
        return browser.Probe(out_ / "probe.htm", log);
    }

private:
    fs::path out_;
    std::string frames_, records_;
};

} // namespace hessar_testing
