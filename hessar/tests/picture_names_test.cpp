// Pictures of any name show in the absolute page: each is copied beside the
// page under its name's own bytes, and the page names that copy by a
// relative URL, which headless Chromium follows from the page's file: URL.
// A page whose picture names are plain stays as it was.
#include "hessar/hessar.h"

#include "page_support.h"

#include <common/cp1251.h>
#include <common/url_path.h>
#include <engine_testing/long_names.h>
#include <engine_testing/scoped_cwd.h>
#include <engine_testing/scoped_locale.h>

namespace {

using namespace hessar_testing;

// The engine's Windows-1251 spelling of a name written here in UTF-8.
std::string Win(std::string_view utf8)
{
    return common::utf8ToCp1251(utf8).bytes;
}

// The path each src of the page names, decoded as a browser decodes it.
std::vector<std::string> SrcPaths(const std::string& page)
{
    std::vector<std::string> paths;
    const std::string open = "<img src='";
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        const std::size_t from = at + open.size(), to = page.find('\'', from);
        std::string path;
        for (std::size_t i = from; i < to; ++i) {
            if (page[i] == '%' && i + 2 < to) {
                path += static_cast<char>(std::stoi(page.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                path += page[i];
            }
        }
        paths.push_back(path);
    }
    return paths;
}

struct PictureCase {
    std::string name; // as the form gives it
    std::string disk; // the picture's file, relative to the scratch folder
    std::string src;  // what the page must name its copy by
    const char* link = nullptr;
};

// Names relative to the form's folder "form", but for the last. "pics" and
// "sub" stand beside the page too, so that pictures named into them are
// copied there.
std::vector<PictureCase> PictureCases(const fs::path& scratch)
{
    std::vector<PictureCase> cases = {
        {"plain-Name_1.gif", "form/plain-Name_1.gif", "plain-Name_1.gif"},
        {"sub/plain.gif", "form/sub/plain.gif", "sub/plain.gif"},
        {"~tilde.gif", "form/~tilde.gif", "~tilde.gif"},
        {"a#b.gif", "form/a#b.gif", "a%23b.gif", "http://forms.example/"},
        {"q?x=1.gif", "form/q?x=1.gif", "q%3Fx%3D1.gif"},
        {"100%41.gif", "form/100%41.gif", "100%2541.gif"},
        {"two words.gif", "form/two words.gif", "two%20words.gif"},
        {"tab\tname.gif", "form/tab\tname.gif", "tab%09name.gif"},
        // Рисунок as Windows-1251 bytes, as a file copied from Windows spells it.
        {"\xD0\xE8\xF1\xF3\xED\xEE\xEA.gif", "form/\xD0\xE8\xF1\xF3\xED\xEE\xEA.gif", "%D0%E8%F1%F3%ED%EE%EA.gif"},
        {"Лого.gif", "form/Лого.gif", "%D0%9B%D0%BE%D0%B3%D0%BE.gif"},
        {"it's.gif", "form/it's.gif", "it%27s.gif"},
        {"R&D.gif", "form/R&D.gif", "R%26D.gif"},
        {"a+b;c=d.gif", "form/a+b;c=d.gif", "a%2Bb%3Bc%3Dd.gif"},
        {"sub\\back slash.gif", "form/sub/back slash.gif", "sub/back%20slash.gif"},
        // The path rule finds "pics" for "PICS", in the form's folder and
        // beside the page: the copy lies in "pics".
        {"PICS\\Case.gif", "form/pics/Case.gif", "pics/Case.gif"},
        {(scratch / "abs #1.gif").string(), "abs #1.gif", "abs%20%231.gif"},
    };
    // Names as long as a file's name may be.
    for (const std::string& name : engine_testing::longNames(".gif"))
        cases.push_back({name, "form/" + name, common::percentEncodePath(name)});
    return cases;
}

// A probe that checks that each picture, in page order, loaded; the
// markers beside fields have names, the pictures none.
std::string LoadedChecks(std::size_t count)
{
    return "    var count = " + std::to_string(count) + R"js(, pictures = d.querySelectorAll("img:not([name])");
    expect(pictures.length == count, pictures.length + " pictures");
    for (var i = 0; i < pictures.length; i++)
      expect(pictures[i].naturalWidth > 0, "picture " + i + " " + pictures[i].getAttribute("src") + " not shown");
)js";
}

TEST(PictureNames, ChromiumShowsThePictureOfEveryName)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    const fs::path scratch = home.dir.path();
    const fs::path out = scratch / "it's pages";
    for (const fs::path& folder : {scratch / "form" / "sub", scratch / "form" / "pics", out / "sub", out / "pics"})
        fs::create_directories(folder);
    const std::vector<PictureCase> cases = PictureCases(scratch);
    PageForm f;
    KorvatSetPathName(f.form, (scratch / "form").c_str());
    int top = 0;
    for (const PictureCase& c : cases) {
        fs::copy_file(SourceFile("data/TPL/PICT/Red32.gif"), scratch / c.disk);
        f.AddPicture("P" + std::to_string(top), {0, static_cast<int16_t>(top), 100, static_cast<int16_t>(top + 100)},
                     c.name.c_str(), c.link);
        top += 100;
    }
    {
        // The path rule's letter case is its own, whatever the locale's.
        using engine_testing::ScopedLocale;
        const ScopedLocale turkish(ScopedLocale::Settings{{"LC_CTYPE", "tr_TR.UTF-8"}});
        ASSERT_TRUE(turkish.active()) << turkish.why();
        ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, (out / "page.htm").c_str()));
    }

    const std::string page = ReadFile(out / "page.htm");
    for (const PictureCase& c : cases)
        EXPECT_EQ(CountOf(page, "<img src='" + c.src + "' style="), 1u) << c.name;
    std::ofstream(out / "probe.htm", std::ios::binary) << ProbePage("", LoadedChecks(cases.size()));
    std::string log;
    EXPECT_EQ(browser.Probe(out / "probe.htm", log), "probed") << log;
}

// A form folder made on Windows and unpacked here spells its names in UTF-8,
// but for a file copied as its bytes were, while the form names its
// pictures in Windows-1251. Each shows, on a page beside the form, where
// the page names the file there, and on a page in a folder of its own,
// where the copy is made under the name's own bytes.
TEST(PictureNames, AWindows1251NameShowsItsFileSpelledInUtf8)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    const fs::path form = home.dir.path() / "Форма", out = home.dir.path() / "out";
    struct Case {
        std::string name, disk, besideForm, besideOut;
    };
    const Case cases[] = {
        {Win("Рисунки\\Герб.gif"), "Рисунки/Герб.gif", "Рисунки/Герб.gif", "Рисунки/" + Win("Герб.gif")},
        {Win("РИСУНКИ\\лого.GIF"), "Рисунки/ЛОГО.gif", "Рисунки/ЛОГО.gif", "Рисунки/" + Win("лого.GIF")},
        {Win("Сканы\\Лист.gif"), "Сканы/" + Win("Лист.gif"), "Сканы/" + Win("Лист.gif"), "Сканы/" + Win("Лист.gif")},
    };
    fs::create_directories(out / "Рисунки");
    fs::create_directories(out / "Сканы");
    PageForm f;
    KorvatSetPathName(f.form, form.c_str());
    int16_t top = 0;
    for (const Case& c : cases) {
        fs::create_directories((form / c.disk).parent_path());
        fs::copy_file(SourceFile("data/TPL/PICT/Red32.gif"), form / c.disk);
        f.AddPicture("P" + std::to_string(top), {0, top, 100, static_cast<int16_t>(top + 100)}, c.name.c_str());
        top = static_cast<int16_t>(top + 100);
    }
    for (const bool beside : {true, false}) {
        const fs::path folder = beside ? form : out;
        SCOPED_TRACE(folder);
        ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, (folder / "page.htm").c_str()));
        const std::string page = ReadFile(folder / "page.htm");
        for (const Case& c : cases) {
            const std::string src = common::percentEncodePath(beside ? c.besideForm : c.besideOut);
            EXPECT_EQ(CountOf(page, "<img src='" + src + "' style="), 1u) << src;
        }
        std::ofstream(folder / "probe.htm", std::ios::binary) << ProbePage("", LoadedChecks(std::size(cases)));
        std::string log;
        EXPECT_EQ(browser.Probe(folder / "probe.htm", log), "probed") << log;
    }
}

// Every src names a file that stands beside the page once the page is
// written, the first time and the next, however the page's path is spelled:
// two pictures name one file in two letter cases, and the copy of the
// first is where the second's name leads.
TEST(PictureNames, EverySrcNamesAFileBesideThePageOnceItIsWritten)
{
    PageHome home;
    const fs::path scratch = home.dir.path();
    fs::create_directories(scratch / "form");
    for (const char* name : {"twin.gif", "Solo.gif"})
        fs::copy_file(SourceFile("data/TPL/PICT/Red32.gif"), scratch / "form" / name);
    PageForm f;
    KorvatSetPathName(f.form, (scratch / "form").c_str());
    f.AddPicture("P1", {0, 0, 100, 100}, "twin.gif");
    f.AddPicture("P2", {0, 100, 100, 200}, "TWIN.GIF");
    f.AddPicture("P3", {0, 200, 100, 300}, "solo.gif");
    const Browser browser(scratch);
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    const fs::path out = scratch / "x" / "out";
    const engine_testing::ScopedCwd cwd(scratch);
    for (const char* path : {"x/out/page.htm", "x//out/page.htm", "./x/OUT/page.htm"}) {
        fs::remove_all(scratch / "x");
        fs::create_directories(out);
        for (const int write : {1, 2}) {
            SCOPED_TRACE(std::string(path) + ", write " + std::to_string(write));
            ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, path));
            const std::vector<std::string> srcs = SrcPaths(ReadFile(out / "page.htm"));
            EXPECT_EQ(srcs.size(), 3u);
            for (const std::string& src : srcs)
                EXPECT_TRUE(fs::is_regular_file(out / src)) << src;
        }
        std::ofstream(out / "probe.htm", std::ios::binary) << ProbePage("", LoadedChecks(3));
        std::string log;
        EXPECT_EQ(browser.Probe(out / "probe.htm", log), "probed") << log;
    }
}

// Plain picture names, each road of a name to the page: relative, in a
// folder, climbing out, absolute as this system and as Windows write them,
// with a link.
TEST(PictureNames, PagesOfPlainNamesStayAsTheyWere)
{
    engine_testing::ScratchDir dir;
    fs::create_directories(dir.path() / "sub");
    PageForm f;
    f.SetInfoTexts("Plain pictures", "ZP12", "1", "forms.example", nullptr);
    f.AddText("SURNAME", {300, 150, 900, 210}, "Ivanov");
    f.AddPicture("P1", {30, 30, 330, 130}, "Logo_1.gif");
    f.AddPicture("P2", {30, 230, 330, 330}, "sub/rel-2.JPG");
    f.AddPicture("P3", {30, 430, 330, 530}, "../up.gif");
    f.AddPicture("P4", {30, 630, 330, 730}, "/nowhere/abs.gif", "http://forms.example/a");
    f.AddPicture("P5", {30, 830, 330, 930}, "C:\\pics\\win.bmp");
    ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, (dir.path() / "page.htm").c_str()));
    ExpectGolden(WithoutScript(ReadFile(dir.path() / "page.htm")), "plain_pictures.htm");
}

} // namespace
