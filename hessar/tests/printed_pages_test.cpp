// The applications' own pages written in the three styles: every font size
// is one a browser takes, and in Chromium no field of the absolute page
// covers a label, by the layout's geometry and by the screenshot.

#include "hessar/hessar.h"

#include "page_support.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <regex>

namespace {

using namespace hessar_testing;

const char* const kPrintForms[] = {"ZP12_print",        "ZP12ob_print",    "ZP21_print",       "ZP21ob_print",
                                   "ZP23_print",        "ZP23ob_print",    "ZP_DET_06_print",  "ZP_DET_06ob_print",
                                   "ZP_DET_24_print",   "ZP_DET_24ob_print", "zp08_p"};

// A printed page of the applications, from the build's run folder.
class PrintForm {
public:
    explicit PrintForm(const std::string& name)
        : form(KorvatOpen((std::string(HESSAR_TEST_PRINT_DIR) + "/" + name + ".korvat").c_str()))
    {
    }
    ~PrintForm() { KorvatClose(&form); }
    PrintForm(const PrintForm&) = delete;
    PrintForm& operator=(const PrintForm&) = delete;

    KorvatHandle form;
};

TEST(PrintedPages, EveryFontSizeOfEveryStyleIsOneABrowserTakes)
{
    PageHome home;
    const std::regex fontSize("font-size:\\s*([^;'\"]*)");
    const std::regex valid("[0-9]+(pt)?");
    for (const char* name : kPrintForms) {
        PrintForm page(name);
        ASSERT_NE(page.form, 0u) << name;
        const struct {
            const char* style;
            bool (*save)(KorvatHandle, const char*);
        } styles[] = {{"absolute", HESSAR_SaveAsHTML}, {"table", HESSAR_SaveAsHTML_Plain},
                      {"flow", HESSAR_SaveAsHTML_Simple}};
        for (const auto& style : styles) {
            const fs::path path = home.dir.path() / (std::string(name) + "-" + style.style + ".htm");
            ASSERT_TRUE(style.save(page.form, path.c_str())) << name << ", " << style.style;
            const std::string bytes = ReadFile(path);
            for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), fontSize); it != std::sregex_iterator();
                 ++it)
                EXPECT_TRUE(std::regex_match((*it)[1].str(), valid)) << name << ", " << style.style << ": " << (*it)[0];
        }
        // The absolute page sizes its labels as they are printed.
        EXPECT_NE(ReadFile(home.dir.path() / (std::string(name) + "-absolute.htm")).find("font-size: 9pt"),
                  std::string::npos)
            << name;
    }
}

// Each label's lines as Chromium lays them out: "R left top right bottom" in
// CSS pixels, then what overlaps. A control's box must not meet a line of a
// label's text, and the point in the middle of each line must hit the label.
constexpr const char* kLabelChecks = R"(
    var controls = d.querySelectorAll("input, select, textarea");
    var boxes = [];
    for (var c = 0; c < controls.length; c++) {
      var b = controls[c].getBoundingClientRect();
      if (b.width > 0 && b.height > 0) boxes.push({name: controls[c].name, r: b});
    }
    expect(boxes.length > 30, "fields on the page: " + boxes.length);
    var fonts = d.getElementsByTagName("font"), lines = 0;
    for (var i = 0; i < fonts.length; i++) {
      var range = d.createRange();
      range.selectNodeContents(fonts[i]);
      var rects = range.getClientRects();
      for (var k = 0; k < rects.length; k++) {
        var r = rects[k];
        if (r.width == 0) continue;
        lines++;
        out.push("R " + Math.floor(r.left) + " " + Math.floor(r.top) + " " + Math.ceil(r.right) + " " + Math.ceil(r.bottom));
        for (var j = 0; j < boxes.length; j++) {
          var f = boxes[j].r;
          expect(!(r.left < f.right && f.left < r.right && r.top < f.bottom && f.top < r.bottom),
                 boxes[j].name + " covers " + fonts[i].textContent);
        }
        var hit = d.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        expect(hit && fonts[i].parentNode.contains(hit), "the middle of " + fonts[i].textContent + " hits " + (hit && hit.tagName));
      }
    }
    expect(lines >= fonts.length && fonts.length > 30, "label lines: " + lines);
)";

struct Box {
    int left, top, right, bottom;
};

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

TEST(PrintedPages, ChromiumShowsEveryLabelOfZP21Uncovered)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    PrintForm zp21("ZP21_print");
    ASSERT_NE(zp21.form, 0u);
    const fs::path out = home.dir.path() / "out";
    fs::create_directories(out);
    ASSERT_TRUE(HESSAR_SaveAsHTML(zp21.form, (out / "page.htm").c_str()));
    std::ofstream(out / "probe.htm", std::ios::binary) << ProbePage("", kLabelChecks);

    std::string log;
    const std::string result = browser.Probe(out / "probe.htm", log);
    std::vector<Box> lines;
    std::istringstream said(result);
    for (std::string line; std::getline(said, line);) {
        Box b{};
        if (std::sscanf(line.c_str(), "R %d %d %d %d", &b.left, &b.top, &b.right, &b.bottom) == 4)
            lines.push_back(b);
        else
            EXPECT_EQ(line, "probed") << log;
    }
    ASSERT_FALSE(lines.empty()) << result;

    // The screenshot shows within every label line what it shows with the
    // fields hidden: no field paints over a label.
    const std::string page = ReadFile(out / "page.htm");
    const std::size_t head = page.find("</head>");
    ASSERT_NE(head, std::string::npos);
    std::ofstream(out / "bare.htm", std::ios::binary)
        << page.substr(0, head) << "<style>input, select, textarea { visibility: hidden }</style>" << page.substr(head);
    ASSERT_TRUE(browser.Screenshot(out / "page.htm", out / "page.png"));
    ASSERT_TRUE(browser.Screenshot(out / "bare.htm", out / "bare.png"));
    const QImage shown(QString::fromStdString((out / "page.png").string()));
    const QImage bare(QString::fromStdString((out / "bare.png").string()));
    ASSERT_EQ(shown.size(), bare.size());
    for (const Box& b : lines) {
        int ink = 0, differ = 0;
        for (int y = std::max(b.top, 0); y < std::min(b.bottom, shown.height()); ++y)
            for (int x = std::max(b.left, 0); x < std::min(b.right, shown.width()); ++x) {
                ink += isInk(bare.pixel(x, y));
                differ += shown.pixel(x, y) != bare.pixel(x, y);
            }
        EXPECT_GT(ink, 0) << "a label line at " << b.left << "," << b.top << " shows no text";
        EXPECT_EQ(differ, 0) << "a field paints over the label line at " << b.left << "," << b.top;
    }
}

} // namespace
