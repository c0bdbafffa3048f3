/*
 * Builds small forms in memory, saves each as an absolutely positioned HTML page and checks the
 * result from several sides. The bytes are compared with a golden page or searched for fragments,
 * a page full of awkward texts goes through an HTML checker, a script parser and headless
 * Chromium, and the folder around the page is examined for markers, picture copies and leftovers.
 * Every test makes its own form and scratch folder, so no state passes between tests. Within a
 * test the form is filled first, then saved, and only then is the page read back.
 */
#include "hessar/hessar.h"

#include "page_support.h"

#include <engine_testing/child_run.h>
#include <engine_testing/node_run.h>
#include <engine_testing/tidy_check.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace {

using namespace hessar_testing;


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
    // Field bit 0x8 makes the field invisible. It is filled in here so that the golden page also
    // shows what becomes of such a field.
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
    // The golden file holds the page without its script, so a change in the script templates does
    // not touch it. The script is checked further down by the order of its parts.
    ExpectGolden(WithoutScript(bytes), "small_form.htm");
    // Every line feed is a CR LF, the script's included.
    ExpectCrLf(bytes);
    // The three templates, in their order, then the form's handlers.
    const std::string script = ScriptOf(bytes);
    const std::size_t helpers = script.find("function cpHandlerPassed"), ctx = script.find("function caGetItems");
    // Both searches must succeed before the order means anything: a missing second function gives
    // npos, the largest value, and the less-than check would then pass.
    EXPECT_NE(helpers, std::string::npos);
    EXPECT_NE(ctx, std::string::npos);
    EXPECT_LT(helpers, ctx);
    // No picture was added to this form, so these two files are the field markers that saving lays
    // beside the page.
    EXPECT_TRUE(fs::exists(dir.path() / "Red32.gif"));
    EXPECT_TRUE(fs::exists(dir.path() / "Yellow32.gif"));
}

TEST(AbsolutePage, HostileTextsStayText)
{
    PageHome home;
    AddHostileWords(home);
    PageForm f;
    FillHostileForm(f);
    const fs::path page = home.dir.path() / "out" / "page.htm";
    // Saving does not make the page's own folder: a path through a missing folder fails, as
    // UnwritablePathAnswersZeroAndLeavesNothing expects.
    fs::create_directories(page.parent_path());
    ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, page.c_str()));

    EXPECT_TRUE(engine_testing::tidyAccepts(page.string()));

    // A text that ended its string literal too early would most likely leave the script
    // unparsable, which the parser reports with its reason.
    const engine_testing::AcornParse parse = engine_testing::parseWithAcorn(ScriptOf(ReadFile(page)), 3, "windows-1251");
    EXPECT_TRUE(parse.ok) << parse.error;

    // The probe prints the page's tags and texts as JSON. The counts below match pieces of that
    // output literally, so they depend on its key order and spacing.
    const engine_testing::ToolRun probe =
        engine_testing::runPython({SourceFile("hessar/tests/page_probe.py"), page.string()});
    // This has to stop the test: with no output from the probe, all the checks for a count of zero
    // would pass for nothing.
    ASSERT_EQ(probe.status, 0) << probe.err;
    const std::string& found = probe.out;
    auto count = [&](const std::string& what) { return CountOf(found, what); };
    EXPECT_EQ(count("{\"tag\": \"script\""), 1u);
    EXPECT_EQ(count("{\"tag\": \"a\""), 0u) << "script links must lose their link";
    EXPECT_EQ(count("{\"tag\": \"b\""), 0u);
    // Five fields with two markers each and one picture make 11 images. One more would mean that a
    // text had turned into an image tag.
    EXPECT_EQ(count("{\"tag\": \"img\""), 2u * 5 + 1) << "two markers per field and the picture";
    // The quote, colon and blank after the word match an attribute's name only. The same word
    // inside a text or a value, as in the form's action below, is not counted.
    EXPECT_EQ(count("\"onerror\": "), 0u);
    EXPECT_EQ(count("onmouseover\": "), 0u);
    // The whole string must come back as one text. Had part of it been read as markup, no single
    // text would equal it.
    EXPECT_EQ(count("{\"text\": \"title\", \"data\": \"" + Json(kTitle) + "\"}"), 1u) << found;
    EXPECT_EQ(count("{\"text\": \"font\", \"data\": \"" + Json(kLabel) + "\"}"), 1u);
    for (const char* w : kWords)
        EXPECT_EQ(count("{\"text\": \"option\", \"data\": \"" + Json(w) + "\"}"), 1u) << w;
    // Two fields carry the same value: one is written as a text area with the value as its
    // content, the other as an input with it as an attribute, so each form of escaping is met
    // once.
    EXPECT_EQ(count("{\"text\": \"textarea\", \"data\": \"" + Json(kValue) + "\"}"), 1u);
    EXPECT_EQ(count("\"name\": \"" + Json(kQuoteId) + "\", \"style\""), 1u);
    EXPECT_EQ(count("\"value\": \"" + Json(kValue) + "\""), 1u);
    EXPECT_EQ(count("\"name\": \"ABCDEFGHIJKLMNOP\", \"style\""), 1u);
    EXPECT_EQ(count("{\"tag\": \"input\", \"attrs\": {\"type\": \"button\", \"value\": \"" + Json(kCaption) + "\""),
              1u);
    // The src attribute stands in single quotes, so an apostrophe in the picture's name is written
    // as %27 and cannot close it.
    EXPECT_EQ(count("\"src\": \"p%27ic.gif\""), 1u);
    // Here the apostrophes are back in the decoded value, which shows that the whole address
    // stayed inside the attribute and no handler was split off from it.
    EXPECT_EQ(count("\"action\": \"mailto:x'onmouseover='alert(1)@m\""), 1u);
    EXPECT_EQ(count("\"onkeypress\": \"INNER_addvalue(caField(\\\"LIST\\\"))\""), 1u) << found;
    // Three layers of escaping lie on top of each other. The C++ literal holds the JSON text
    // \"A\\'B\\\"C\", which stands for the script literal "A\'B\"C", which the browser reads as
    // the name A'B"C.
    EXPECT_EQ(count("\"onblur\": \"return ceOnFieldKillFocus(\\\"A\\\\'B\\\\\\\"C\\\")\""), 1u) << found;
}

} // namespace

namespace {

// Saves the form as page.htm in the folder and returns the page without its script. A second call
// with the same folder writes over the first page. The check is an EXPECT because ASSERT can be
// used only in functions that return void.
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
    // Three paths that cannot become a page: one in a folder that does not exist, one that is
    // itself a folder, and an empty one.
    EXPECT_FALSE(HESSAR_SaveAsHTML(f.form, (dir.path() / "missing" / "page.htm").c_str()));
    fs::create_directories(dir.path() / "folder.htm");
    EXPECT_FALSE(HESSAR_SaveAsHTML(f.form, (dir.path() / "folder.htm").c_str()));
    EXPECT_FALSE(HESSAR_SaveAsHTML(f.form, ""));
    std::size_t entries = 0;
    // Each entry adds 1 unless it is the folder made above. The walk is recursive, so something
    // left inside that folder would be counted too.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        entries += entry.path().filename() != "folder.htm";
    EXPECT_EQ(entries, 0u) << "no page, marker or temporary file is left";
}

// A link at a page's path is judged as a link, whatever it names: every page
// call, run by root or by another user, puts the page in its place, a file
// of its own with a new file's permission bits, and the file the link names,
// read-only or its owner's alone, keeps its bytes and mode.
TEST(AbsolutePage, ALinkAtThePathGivesWayToThePage)
{
    PageForm f;
    FillSmallForm(f);
    // The umask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const struct {
        const char* call;
        bool (*save)(KorvatHandle, const char*);
    } calls[] = {
        {"HESSAR_SaveAsHTML", HESSAR_SaveAsHTML},
        {"HESSAR_SaveAsHTML_Plain", HESSAR_SaveAsHTML_Plain},
        {"HESSAR_SaveAsHTML_Simple", HESSAR_SaveAsHTML_Simple},
    };
    // Three calls, two modes and two writers give twelve rounds. The form is shared by all of
    // them, while each round gets a new folder, since saving replaces the link.
    for (const auto& c : calls) {
        for (const mode_t named : {0444, 0600}) {
            for (const bool another : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.call << ", a link to a file of mode 0" << std::oct << named
                                                << (another ? ", written by another user" : ""));
                engine_testing::ScratchDir dir;
                const fs::path folder = dir.path() / "out";
                const fs::path kept = folder / "kept.htm";
                const fs::path page = folder / "page.htm";
                fs::create_directory(folder);
                std::ofstream(kept) << "kept";
                // A relative target is looked up from the folder the link stands in, so the link
                // leads to kept.htm beside it.
                fs::create_symlink("kept.htm", page);
                // The mode is set only after the file is written, because a user other than root
                // could not open a file of mode 0444 for writing.
                ASSERT_EQ(::chmod(kept.c_str(), named), 0);
                // The other user must be able to pass through the scratch folder and to create and
                // replace entries in the folder below it.
                ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
                ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);

                // Root may write anything: a child gives up its rights first.
                const auto save = [&] { return c.save(f.form, page.c_str()) ? 1 : 0; };
                // The group goes first, since a process that has given up root may no longer
                // change it. The answer 99 tells a failed change of user from a failed save, which
                // gives 0.
                const auto asAnother = [&] { return ::setgid(65534) == 0 && ::setuid(65534) == 0 ? save() : 99; };
                // Only root can become another user, and the change cannot be undone, so it
                // happens in a child with a time limit. Without root both rounds save in this
                // process. An optional without a value does not equal 1 and so fails the check
                // below.
                const std::optional<int> saved = another && ::geteuid() == 0
                                                     ? engine_testing::resultWithin(std::chrono::seconds(60), asAnother)
                                                     : std::optional<int>(save());

                EXPECT_EQ(saved, 1);
                struct stat placed {};
                // lstat does not follow links, so a link still standing at the path would be seen
                // as a link and not as the regular file it names.
                ASSERT_EQ(::lstat(page.c_str(), &placed), 0);
                EXPECT_TRUE(S_ISREG(placed.st_mode));
                // With a umask of 022 this asks for 0644. A page left with the narrower mode of a
                // private temporary file would fail here.
                EXPECT_EQ(placed.st_mode & 07777, 0666 & ~mask);
                EXPECT_TRUE(engine_testing::tidyAccepts(page.string()));
                EXPECT_EQ(ReadFile(kept), "kept");
                EXPECT_EQ(fs::status(kept).permissions(), static_cast<fs::perms>(named));
            }
        }
    }
}

TEST(AbsolutePage, PicturesLieBesideThePageUnderTheNameItShows)
{
    engine_testing::ScratchDir src, out;
    fs::create_directories(src.path() / "form" / "sub");
    // Each file holds its own relative path as its content, so a copy tells which source it was
    // made from.
    for (const char* name : {"form/sub/rel.gif", "abs.gif", "up.gif"})
        std::ofstream(src.path() / name) << name;
    PageForm f;
    FillSmallForm(f);
    // The relative names below start from this folder: "sub/rel.gif" is form/sub/rel.gif, and
    // "../up.gif" is up.gif one level above.
    KorvatSetPathName(f.form, (src.path() / "form").c_str());
    const std::string absolute = (src.path() / "abs.gif").string();
    // The number under which the form keeps the name is noted before the save and compared
    // afterwards.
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
    // A name that climbs out of the form's folder must not climb out of the page's folder as well,
    // so nothing may appear one level above it.
    EXPECT_FALSE(fs::exists(out.path().parent_path() / "up.gif"));
    EXPECT_TRUE(fs::exists(out.path() / "Red32.gif"));
    // The caller's form keeps its picture names.
    EXPECT_EQ(reinterpret_cast<tagKorvatPict*>(KorvatGetAtom(f.form, "P1"))->fileName, absHandle);
    // The same number could still lead to a changed text, so the text behind it is compared too.
    EXPECT_STREQ(KorvatGetStrPtr(f.form, static_cast<int>(absHandle)), absolute.c_str());
}

TEST(AbsolutePage, PageEdgeCases)
{
    engine_testing::ScratchDir dir;
    {
        // At 200 units to the inch, 100 units are 100 * 72 / 200 = 36 points. The label is 30
        // units high, which is 10.8 points and is written as 10, the fraction being dropped.
        PageForm f(200); // positions use the x resolution on both axes
        f.SetInfoTexts("", "ZP21", "", "office@forms.example", nullptr);
        f.AddLabel("L1", {100, 100, 400, 130}, "At 200 dpi");
        const std::string page = SavedPage(f, dir);
        EXPECT_NE(page.find("top:36pt; left:36pt; height:10pt; font-family: times; font-size: 10'>"),
                  std::string::npos)
            << page;
        // The first text is empty, so the title falls back to the second one. The fourth is a mail
        // address, and the form's action becomes a mailto.
        EXPECT_NE(page.find("<title>ZP21</title>"), std::string::npos);
        EXPECT_NE(page.find("action='mailto:office@forms.example'"), std::string::npos);
        EXPECT_NE(page.find("<form name='QueryHttp'>\r\n"), std::string::npos);
        EXPECT_NE(page.find("name='__LogPage_SubPage' value='ZP21'"), std::string::npos);
    }
    {
        // A label's own font gives the size it is printed at, also from a
        // height kept negative as Windows keeps a character height; a label
        // marked to wrap wraps inside its width.
        const struct {
            const char* face;
            int16_t height, weight;
            uint8_t italic;
            uint32_t format;
            // The expected piece runs from the label's box into its font tag, as both carry the
            // font. The face "Arial;x:y" is written as Arialxy, since a semicolon or colon would
            // break up the style, and a height of -9 comes out as 9pt.
            const char* written;
        } cases[] = {
            {"Arial;x:y", 12, 700, 1, 0,
             "font-family: Arialxy; font-size: 12pt; font-weight:700; font-color:ff0000'>"
             "<font style='font-family: Arialxy; font-size: 12pt; font-style: italic'"},
            {"Times New Roman", -9, 400, 0, KT_WORDBREAK | KT_CENTER,
             "<div style='white-space:normal; position:absolute; top:0pt; left:0pt; height:14pt; width:72pt; "
             "font-family: Times New Roman; font-size: 9pt; font-weight:400; font-color:ff0000'>"
             "<font style='font-family: Times New Roman; font-size: 9pt'"},
        };
        for (const auto& c : cases) {
            PageForm f;
            tagKorvatFont font{};
            std::strcpy(font.faceName, c.face);
            font.height = c.height;
            font.weight = c.weight;
            font.italic = c.italic;
            // A font is added first, then filled in under its number, and the label refers to it
            // by that number. Zero or less is not accepted as a number here.
            const int number = KorvatAddFont(f.form);
            ASSERT_GT(number, 0);
            KorvatSetFont(f.form, number, &font);
            // This form has 300 units to the inch: a width of 300 gives 72pt, and a height of 60
            // gives 14.4, written as 14pt.
            auto* label = reinterpret_cast<tagKorvatLabel*>(f.AddLabel("L1", {0, 0, 300, 60}, "Two words"));
            label->style.font = static_cast<uint32_t>(number);
            label->style.format = c.format;
            const std::string page = SavedPage(f, dir);
            EXPECT_NE(page.find(c.written), std::string::npos) << page;
        }
    }
    {
        PageForm f; // only invisible and deleted atoms: an empty page
        f.AddText("HIDDEN", {0, 0, 10, 10}, "x", [](tagKorvatText& t) { t.field.fieldBits = 0x8; });
        f.AddMark("GONE", {0, 0, 10, 10}, nullptr)->st |= FS_DELETED;
        // The save must still succeed. What is left after the script is taken out is nothing at
        // all.
        EXPECT_EQ(SavedPage(f, dir), "");
    }
}

} // namespace

namespace {

struct FieldBox {
    std::string name;
    // The order is top, left, height, width, unlike the left, top, right, bottom of the boxes
    // given to a form.
    int top, left, height, width; // points
    std::string value;
};

// Each field at its box, with its value; the texts and the word list.
std::string AbsoluteChecks(const std::vector<FieldBox>& fields, std::string& data)
{
    // Both lists end in null, which takes up the comma after the last entry and stops the probe's
    // loops. An empty word would stop the word loop early as well, so the words must not be empty.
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
    // The expected values leave through the parameter as script variables, and the returned checks
    // read them by these names. Both parts have to go into the same probe page.
    data = "var fields = " + list + ";\nvar words = " + words + ";\nvar texts = {title: " + ScriptString(kTitle) +
           ", label: " + ScriptString(kLabel) + "};\n";
    // A point is 4/3 of a pixel, so 14 points are 18.667 pixels. Cut to a 64th that is 18.656,
    // which lies within the allowed difference. A missing field is reported and skipped, so the
    // remaining fields are still checked.
    return R"(
    // Layout keeps lengths in 1/64 px.
    function near(css, pt) { return Math.abs(parseFloat(css) - pt * 4 / 3) <= 1 / 64; }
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
)";
}

TEST(AbsolutePage, BrowserRunsTheHostilePageAsText)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    AddHostileWords(home);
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
    std::string data;
    const std::string checks = AbsoluteChecks(fields, data);
    // The probe is given no path to the page, so it has to stand in the same folder as page.htm.
    std::ofstream(out / "probe.htm", std::ios::binary) << ProbePage(data, checks);

    std::string log;
    EXPECT_EQ(browser.Probe(out / "probe.htm", log), "probed") << log;
    // The checks can all pass while a script error or an alert shows up only in the browser's log,
    // so the log is searched on its own.
    EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << "a console message: " << log;
    EXPECT_EQ(log.find("alert"), std::string::npos) << log;

    // A picture of the page, for a look: HESSAR_PAGE_KEEP names the folder.
    // A second browser run costs seconds, so only when asked for.
    if (const char* keep = std::getenv("HESSAR_PAGE_KEEP")) {
        EXPECT_TRUE(browser.Screenshot(out / "page.htm", fs::path(keep) / "hostile_page.png"));
    }
}

} // namespace
