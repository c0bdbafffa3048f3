// Pictures of any name show in the absolute page: each is copied beside the
// page under its name, spelled as its file is, and the page names that copy
// by a relative URL, which headless Chromium follows from the page's file:
// URL. A page whose picture names are plain stays as it was.
#include "hessar/hessar.h"

#include "page_support.h"

#include <common/cp1251.h>
#include <common/url_path.h>
#include <engine_testing/long_names.h>
#include <engine_testing/other_user.h>
#include <engine_testing/scoped_cwd.h>
#include <engine_testing/scoped_env.h>
#include <engine_testing/scoped_locale.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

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

// A PNG picture one row of `width` pixels wide, which Python's zlib writes
// as the format lays it out, so that a browser's natural width of a picture
// says which file it shows.
void WritePng(const fs::path& path, int width)
{
    constexpr const char* kWrite = R"PY(
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
width = int(sys.argv[1])
header = struct.pack('>IIBBBBB', width, 1, 8, 2, 0, 0, 0)
row = b'\0' + b'\xff\x00\x00' * width
sys.stdout.buffer.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(row)) +
                        chunk(b'IEND', b''))
)PY";
    const engine_testing::ToolRun run = engine_testing::runPython({"-c", kWrite, std::to_string(width)});
    ASSERT_EQ(run.status, 0) << run.err;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << run.out;
}

// The field markers of the engine home are as wide as they are high.
constexpr int kMarkerWidth = 12;

// A probe of pages, each "<folder>/page.htm" below the probe in a frame of
// its own, that checks that the pictures of each, in page order, show
// pictures of the widths given, and that its field markers show pictures as
// wide as the markers.
std::string WidthsProbe(const std::vector<std::pair<std::string, std::vector<int>>>& pages)
{
    std::string frames, data = "var pages = [";
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const auto& [folder, widths] = pages[n];
        const std::string id = "p" + std::to_string(n);
        frames += "<iframe id='" + id + "' src='" + common::percentEncodePath(folder) + "/page.htm'></iframe>\n";
        data += "['" + id + "', [";
        for (const int width : widths)
            data += std::to_string(width) + ",";
        data += "]],";
    }
    return FramesProbePage(frames, data + "];\nvar markerWidth = " + std::to_string(kMarkerWidth) + ";", R"js(
    for (var p = 0; p < pages.length; p++) {
      var d = document.getElementById(pages[p][0]).contentDocument, widths = pages[p][1];
      var pictures = d.querySelectorAll("img:not([name])");
      expect(pictures.length == widths.length, pages[p][0] + " " + pictures.length + " pictures");
      for (var i = 0; i < pictures.length; i++)
        expect(pictures[i].naturalWidth == widths[i], pages[p][0] + " picture " + i + " " +
               pictures[i].getAttribute("src") + " " + pictures[i].naturalWidth + " wide");
      var markers = d.querySelectorAll("img[name]");
      for (var i = 0; i < markers.length; i++)
        expect(markers[i].naturalWidth == markerWidth, pages[p][0] + " marker " + markers[i].getAttribute("src") +
               " " + markers[i].naturalWidth + " wide");
    }
)js");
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
// where the copy is spelled as its file is, component by component.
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
        {Win("Рисунки\\Герб.gif"), "Рисунки/Герб.gif", "Рисунки/Герб.gif", "Рисунки/Герб.gif"},
        {Win("РИСУНКИ\\лого.GIF"), "Рисунки/ЛОГО.gif", "Рисунки/ЛОГО.gif", "Рисунки/ЛОГО.gif"},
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

// Names that find two files give two copies, each showing its own file, and
// names that find one file share one: the first write and the next, in
// either order of the names, and beside an entry that both names find only
// by letter case or spelling, which goes to one of them alone. So for every
// kind of name, those copied by their bare name (climbing out, a drive, two
// backslashes, absolute) and those that keep their folders, where the page's
// folder holds one of two folders the names find; and on a page written
// into the form's own folder, where no copy replaces a file another name
// reads. The page's own file and its field markers are files it reads too.
TEST(PictureNames, NamesOfTwoFilesShowTwoPicturesAndNamesOfOneFileOne)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    const fs::path scratch = home.dir.path();
    const engine_testing::ScopedEnv drives("BASLO_DRIVE_ROOT", (scratch / "drives").string());
    struct Picture {
        std::string name, file; // as the form names it, and its file from the form's folder
        int width;
    };
    struct Case {
        std::vector<Picture> pictures; // in page order
        std::string beside;            // an entry beside the page before it is written, a picture 9 wide
        bool inFormFolder = false;     // the page is written into the form's own folder
    };
    const std::string both = "Оба.png", bothWin = Win(both), one = "Один.png";
    const std::string elsewhere = (scratch / "elsewhere").string() + "/";
    std::string uncPath = "\\\\" + elsewhere.substr(1) + "unc.png";
    std::replace(uncPath.begin(), uncPath.end(), '/', '\\');
    const std::string folder = "Папка\\x.png", folderWin = Win(folder);
    const std::string longName = engine_testing::nameOfBytes(255, "Ж", ".png");
    const fs::path markers = home.home / "TPL" / "PICT";
    // The home's own marker, named by its path, and made a picture as wide.
    const std::string homeMarker = (markers / "Yellow32.gif").string();
    const Case cases[] = {
        {{{both, both, 3}, {bothWin, bothWin, 5}}, ""},
        {{{bothWin, bothWin, 5}, {both, both, 3}}, ""},
        {{{bothWin, bothWin, 5}, {both, both, 3}}, both},
        {{{"a.png", "a.png", 3}, {"A.png", "A.png", 5}}, ""},
        {{{"oba.png", "oba.png", 3}, {"Oba.png", "Oba.png", 5}}, "OBA.PNG"},
        {{{one, one, 3}, {Win(one), one, 3}}, ""},
        {{{"twin.png", "twin.png", 3}, {"TWIN.PNG", "twin.png", 3}}, "Twin.Png"},
        {{{"..\\y.png", "../y.png", 3}, {"y.png", "y.png", 5}}, ""},
        {{{"y.png", "y.png", 5}, {"..\\y.png", "../y.png", 3}}, "", true},
        {{{"..\\Y.png", "../Y.png", 3}, {"Y.PNG", "y.png", 5}}, "", true},
        {{{"C:\\p\\y.png", (scratch / "drives/c/p/y.png").string(), 3}, {"y.png", "y.png", 5}}, ""},
        {{{uncPath, elsewhere + "unc.png", 3}, {"..\\unc.png", "../unc.png", 5}}, ""},
        {{{"..\\abs.png", "../abs.png", 3}, {elsewhere + "abs.png", elsewhere + "abs.png", 5}}, "", true},
        {{{folder, "Папка/x.png", 3}, {folderWin, Win("Папка") + "/x.png", 5}}, "Папка/x.png"},
        {{{"pics\\x.png", "pics/x.png", 3}, {"PICS\\x.png", "PICS/x.png", 5}}, "pics/x.png"},
        {{{"..\\" + longName, "../" + longName, 3}, {longName, longName, 5}}, ""},
        {{{"y.png", "y.png", 3}, {"..\\form\\y.png", "y.png", 3}, {"\\y.png", "y.png", 3}}, "", true},
        {{{"Red32.gif", "Red32.gif", 3}, {"..\\page.htm", "../page.htm", 5}, {homeMarker, homeMarker, kMarkerWidth}},
         ""},
        {{{"red32.GIF", "red32.GIF", 3}}, "Red32.gif"},
        {{{"RED32.GIF", "RED32.GIF", 3}, {"..\\Yellow32.gif", "../Yellow32.gif", 5}}, "", true},
    };
    std::vector<std::unique_ptr<PageForm>> forms;
    std::vector<std::pair<std::string, std::vector<int>>> pages;
    std::map<fs::path, std::string> originals; // each picture's file as written
    const auto formFolder = [&](std::size_t n) { return scratch / "forms" / std::to_string(n) / "form"; };
    const auto pageFolder = [&](std::size_t n) {
        return cases[n].inFormFolder ? formFolder(n) : scratch / "pages" / std::to_string(n);
    };
    for (const Case& c : cases) {
        const fs::path form = formFolder(forms.size()), out = pageFolder(forms.size());
        fs::create_directories(form);
        forms.push_back(std::make_unique<PageForm>());
        KorvatSetPathName(forms.back()->form, form.c_str());
        pages.push_back({out.lexically_relative(scratch / "pages").string(), {}});
        int16_t top = 0;
        for (const Picture& picture : c.pictures) {
            const fs::path file = (form / picture.file).lexically_normal();
            if (!originals.contains(file)) {
                WritePng(file, picture.width);
                originals[file] = ReadFile(file);
            }
            forms.back()->AddPicture("P" + std::to_string(top), {0, top, 100, static_cast<int16_t>(top + 100)},
                                     picture.name.c_str());
            pages.back().second.push_back(picture.width);
            top = static_cast<int16_t>(top + 100);
        }
        forms.back()->AddText("F", {200, 0, 300, 20}, "");
        if (!c.beside.empty())
            WritePng(out / c.beside, 9);
        fs::create_directories(out);
    }
    std::ofstream(scratch / "pages" / "probe.htm", std::ios::binary) << WidthsProbe(pages);
    for (const int write : {1, 2}) {
        for (std::size_t n = 0; n < std::size(cases); ++n) {
            const std::vector<Picture>& pictures = cases[n].pictures;
            const fs::path out = pageFolder(n), form = formFolder(n);
            SCOPED_TRACE("case " + std::to_string(n) + ", write " + std::to_string(write));
            ASSERT_TRUE(HESSAR_SaveAsHTML(forms[n]->form, (out / "page.htm").c_str()));
            const std::vector<std::string> srcs = SrcPaths(ReadFile(out / "page.htm"));
            ASSERT_EQ(srcs.size(), pictures.size());
            for (std::size_t i = 0; i < srcs.size(); ++i) {
                const fs::path file = (form / pictures[i].file).lexically_normal();
                EXPECT_TRUE(ReadFile(out / srcs[i]) == originals[file]) << srcs[i] << " is not a copy of " << file;
                EXPECT_TRUE(ReadFile(file) == originals[file]) << file << " was written over";
                for (std::size_t k = 0; k < i; ++k)
                    EXPECT_EQ(srcs[i] == srcs[k], pictures[i].file == pictures[k].file) << srcs[i] << " " << srcs[k];
            }
            for (const char* marker : {"Red32.gif", "Yellow32.gif"})
                EXPECT_TRUE(ReadFile(out / marker) == ReadFile(markers / marker)) << marker << " is not the home's";
        }
        std::string log;
        EXPECT_EQ(browser.Probe(scratch / "pages" / "probe.htm", log), "probed") << log;
    }
}

// A page named as a marker is written and stays whole, on each road that
// lays the markers beside the page, the first write and the next: a marker
// whose name differs from it only in letter case lies beside it under its
// own name, the page takes the place of one of its very name.
TEST(PictureNames, APageNamedAsAMarkerStaysWholeBesideTheOtherMarkers)
{
    PageHome home;
    const fs::path markers = home.home / "TPL" / "PICT";
    PageForm f;
    f.AddText("F", {0, 0, 100, 20}, "value");
    const struct {
        const char* style;
        bool (*save)(KorvatHandle, const char*);
    } styles[] = {{"absolute", HESSAR_SaveAsHTML}, {"table", HESSAR_SaveAsHTML_Plain}};
    for (const auto& style : styles) {
        const fs::path plain = home.dir.path() / style.style / "plain";
        fs::create_directories(plain);
        ASSERT_TRUE(style.save(f.form, (plain / "page.htm").c_str()));
        for (const char* name : {"yellow32.GIF", "Red32.gif"}) {
            const fs::path out = home.dir.path() / style.style / name;
            fs::create_directories(out);
            for (const int write : {1, 2}) {
                SCOPED_TRACE(std::string(style.style) + " " + name + ", write " + std::to_string(write));
                ASSERT_TRUE(style.save(f.form, (out / name).c_str()));
                EXPECT_TRUE(ReadFile(out / name) == ReadFile(plain / "page.htm"));
                for (const char* marker : {"Red32.gif", "Yellow32.gif"}) {
                    if (std::string_view(marker) != name) {
                        EXPECT_TRUE(ReadFile(out / marker) == ReadFile(markers / marker)) << marker;
                    }
                }
            }
        }
    }
}

// The entries below `folder`, '/' between the folders.
std::set<std::string> EntriesBelow(const fs::path& folder)
{
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        entries.insert(entry.path().lexically_relative(folder).string());
    return entries;
}

// A picture named with folders shows on a page written into a folder that
// lacks them: its copy makes them there, spelled as the picture's own
// folders are on disk and with the umask's bits as any new folder, the
// first write and the next. A name that climbs out of the form's folder, or
// an absolute one, is copied by its bare name, and nothing else is made.
TEST(PictureNames, APictureInFoldersShowsOnAPageWrittenIntoAnEmptyFolder)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    const fs::path scratch = home.dir.path(), form = scratch / "forms" / "Форма", out = scratch / "out";
    struct Case {
        std::string name, disk, copy; // the form's name, its file from the form's folder, its copy's path
    };
    const Case cases[] = {
        {"pics\\a.png", "pics/a.png", "pics/a.png"},
        {Win("Рисунки\\Герб.png"), "Рисунки/Герб.png", "Рисунки/Герб.png"},
        {"one\\two\\b.png", "one/two/b.png", "one/two/b.png"},
        {Win("Папка\\ДВА\\знак.png"), "Папка/Два/Знак.png", "Папка/Два/Знак.png"},
        {Win("Сканы\\Лист.png"), "Сканы/" + Win("Лист.png"), "Сканы/" + Win("Лист.png")},
        {"..\\up.png", "../up.png", "up.png"},
        {(scratch / "elsewhere" / "abs.png").string(), "../../elsewhere/abs.png", "abs.png"},
    };
    PageForm f;
    KorvatSetPathName(f.form, form.c_str());
    std::vector<int> widths;
    std::set<std::string> made = {"page.htm", "Red32.gif", "Yellow32.gif"};
    for (const Case& c : cases) {
        widths.push_back(static_cast<int>(widths.size()) + 1);
        WritePng(form / c.disk, widths.back());
        const int16_t top = static_cast<int16_t>(100 * widths.size());
        f.AddPicture("P" + std::to_string(top), {0, top, 100, static_cast<int16_t>(top + 100)}, c.name.c_str());
        for (fs::path part = c.copy; !part.empty(); part = part.parent_path())
            made.insert(part.string());
    }
    fs::create_directories(out);
    std::ofstream(scratch / "probe.htm", std::ios::binary) << WidthsProbe({{"out", widths}});
    for (const int write : {1, 2}) {
        SCOPED_TRACE("write " + std::to_string(write));
        ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, (out / "page.htm").c_str()));
        std::vector<std::string> copies;
        for (const Case& c : cases)
            copies.push_back(c.copy);
        EXPECT_EQ(SrcPaths(ReadFile(out / "page.htm")), copies);
        for (const Case& c : cases)
            EXPECT_EQ(ReadFile(out / c.copy), ReadFile(form / c.disk)) << c.copy;
        EXPECT_EQ(EntriesBelow(out), made);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        for (const std::string& entry : made) {
            if (fs::is_directory(out / entry)) {
                EXPECT_EQ(fs::status(out / entry).permissions(), fs::perms(0777 & ~mask)) << entry;
            }
        }
        EXPECT_FALSE(fs::exists(scratch / "up.png"));
        std::string log;
        EXPECT_EQ(browser.Probe(scratch / "probe.htm", log), "probed") << log;
    }
}

// A folder that a copy's name asks for may stand in the page's folder as a
// link or a file, put there by another user who may write there: the copy
// goes through a link only where the page's writer, or the owner of the
// folder the link stands in, made it, and makes no folder beyond a link;
// else it is left out, and nothing reaches what the link names. The page is
// written all the same.
TEST(PictureNames, ALinkOrAFileUnderAFoldersNameKeepsTheCopyInThePageFolder)
{
    PageHome home;
    const fs::path scratch = home.dir.path(), form = scratch / "form";
    WritePng(form / "pics" / "a.png", 2);
    WritePng(form / "pics" / "deep" / "b.png", 3);
    enum Standing { kOwnLink, kOthersLink, kFolderOwnersLink, kDanglingLink, kFile };
    struct Case {
        Standing standing; // under "pics" in the page's folder
        std::string name;
        std::string copied; // where the copy lands below the link's target, "" for nowhere
    };
    const Case cases[] = {
        {kOthersLink, "pics\\a.png", ""},
        {kOwnLink, "pics\\a.png", "a.png"},
        {kFolderOwnersLink, "pics\\a.png", "a.png"},
        {kOwnLink, "pics\\deep\\b.png", ""},
        {kDanglingLink, "pics\\a.png", ""},
        {kFile, "pics\\a.png", ""},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        const bool otherUser = c.standing == kOthersLink || c.standing == kFolderOwnersLink;
        if (otherUser && !engine_testing::canBeOtherUsers())
            continue; // needs root, to stand for another user
        SCOPED_TRACE("case " + std::to_string(n));
        const fs::path out = scratch / ("out" + std::to_string(n)), target = scratch / ("target" + std::to_string(n));
        fs::create_directories(out);
        if (c.standing != kDanglingLink)
            fs::create_directories(target);
        if (c.standing == kFile)
            std::ofstream(out / "pics") << "a file";
        else
            fs::create_directory_symlink(target, out / "pics");
        if (otherUser) {
            ASSERT_EQ(::lchown((out / "pics").c_str(), engine_testing::kOtherUser, engine_testing::kOtherUser), 0);
        }
        if (c.standing == kFolderOwnersLink) {
            ASSERT_EQ(::chown(out.c_str(), engine_testing::kOtherUser, engine_testing::kOtherUser), 0);
        }
        PageForm f;
        KorvatSetPathName(f.form, form.c_str());
        f.AddPicture("P", {0, 0, 100, 100}, c.name.c_str());
        ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, (out / "page.htm").c_str()));
        std::string src = c.name;
        std::replace(src.begin(), src.end(), '\\', '/');
        EXPECT_EQ(SrcPaths(ReadFile(out / "page.htm")), std::vector<std::string>{src});
        if (c.standing == kFile) {
            EXPECT_EQ(ReadFile(out / "pics"), "a file");
        }
        const std::set<std::string> expected =
            c.copied.empty() ? std::set<std::string>{} : std::set<std::string>{c.copied};
        EXPECT_EQ(fs::exists(target) ? EntriesBelow(target) : std::set<std::string>{}, expected);
        EXPECT_FALSE(fs::exists(target / "deep"));
    }
}

} // namespace
