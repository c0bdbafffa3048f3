// The applications' pages as their readers see them, judged by poppler and
// MuPDF at 100 dpi and by pdftotext and pypdf: long labels wrap inside their
// boxes and stay on the page, nothing is tinted that the printed sheet
// leaves white, the only text extracted is the form's own, and a line break
// in a value is one line break in the field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <korvat/atom_records.h>
#include <pelkan/pelkan.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp1251.h"
#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scratch_dir.h"

using namespace common::literals;
using ::testing::IsEmpty;

namespace {

const char* const kPrintForms[] = {"ZP12_print",        "ZP12ob_print",    "ZP21_print",       "ZP21ob_print",
                                   "ZP23_print",        "ZP23ob_print",    "ZP_DET_06_print",  "ZP_DET_06ob_print",
                                   "ZP_DET_24_print",   "ZP_DET_24ob_print", "zp08_p"};

constexpr int kDpi = 100;
constexpr int kFormDpi = 300; // of every printed form

enum class Renderer { Poppler, MuPdf };

const char* nameOf(Renderer renderer)
{
    return renderer == Renderer::Poppler ? "pdftoppm" : "mutool";
}

// Page 1 at 100 dpi; `smooth` false turns anti-aliasing off, so that every
// pixel is either a painted colour or the paper.
QImage render(Renderer renderer, const std::string& pdf, bool smooth, const engine_testing::ScratchDir& scratch)
{
    static int count = 0;
    const std::string png = scratch.file("render-" + std::to_string(++count) + ".png");
    const std::optional<std::string> tool = engine_testing::findTool(nameOf(renderer));
    if (!tool)
        return {};
    std::vector<std::string> argv;
    if (renderer == Renderer::Poppler) {
        argv = {*tool, "-r", std::to_string(kDpi), "-png", "-singlefile"};
        if (!smooth)
            argv.insert(argv.end(), {"-aa", "no", "-aaVector", "no"});
        argv.insert(argv.end(), {pdf, png.substr(0, png.size() - 4)});
    } else {
        argv = {*tool, "draw", "-q", "-r", std::to_string(kDpi), "-A", smooth ? "8" : "0", "-o", png, pdf, "1"};
    }
    if (engine_testing::runTool(argv).status != 0)
        return {};
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
}

bool isInk(QRgb pixel)
{
    return qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200;
}

// A box of the form in rendered pixels, one pixel wider on every side for
// the edges of smoothed glyphs.
QRect pixelBox(const tagRect16& rect)
{
    const auto down = [](int v) { return static_cast<int>(std::floor(v * kDpi / double(kFormDpi))) - 1; };
    const auto up = [](int v) { return static_cast<int>(std::ceil(v * kDpi / double(kFormDpi))) + 1; };
    return QRect(QPoint(down(rect.left), down(rect.top)), QPoint(up(rect.right), up(rect.bottom)));
}

struct WrappedLabel {
    std::string text; // Windows-1251
    QRect box;
};

std::vector<WrappedLabel> wrappedLabels(KorvatHandle form)
{
    std::vector<WrappedLabel> labels;
    for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_LABEL); atom; atom = KorvatGetNextAtom(form)) {
        const auto* label = reinterpret_cast<const tagKorvatLabel*>(atom);
        const char* text = KorvatGetAtomText(form, atom);
        if (!(atom->st & FS_DELETED) && (label->style.format & KT_WORDBREAK) && text)
            labels.push_back({text, pixelBox(atom->rect)});
    }
    return labels;
}

// Leaves only the labels marked to wrap.
void deleteAllButWrappedLabels(KorvatHandle form)
{
    for (const int kind : {FT_LINE, FT_LABEL, FT_TEXT, FT_MARK, FT_PICT})
        for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, kind); atom; atom = KorvatGetNextAtom(form)) {
            const bool wraps = kind == FT_LABEL && (reinterpret_cast<tagKorvatLabel*>(atom)->style.format & KT_WORDBREAK);
            if (!wraps)
                atom->st |= FS_DELETED;
        }
}

// The printed sheet keeps 5 mm of paper around everything it prints.
TEST(SeenByReaders, ZP21FrontStaysOnThePageAndItsWrappedLabelsInTheirBoxes)
{
    engine_testing::ScratchDir scratch;
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    const std::string whole = scratch.file("zp21.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, whole.c_str()), 1);

    const std::vector<WrappedLabel> labels = wrappedLabels(form);
    const std::string subtitle("о выдаче паспорта, удостоверяющего"_cp1251.c_str());
    const auto isSubtitle = [&](const WrappedLabel& label) { return label.text.starts_with(subtitle); };
    ASSERT_EQ(std::count_if(labels.begin(), labels.end(), isSubtitle), 1);
    ASSERT_GE(labels.size(), 5u) << "the subtitle, the photograph's place, items 10, 11 and 14a";
    deleteAllButWrappedLabels(form);
    const std::string alone = scratch.file("labels.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(&form, 1, alone.c_str(), 0), 1);

    const int margin = static_cast<int>(std::lround(5 / 25.4 * kDpi));
    for (const Renderer renderer : {Renderer::Poppler, Renderer::MuPdf}) {
        const std::string what = nameOf(renderer);
        const QImage page = render(renderer, whole, true, scratch);
        ASSERT_NEAR(page.width(), 827, 1) << what << ": an A4 page";
        ASSERT_NEAR(page.height(), 1169, 1) << what;
        const QRect printable(margin, margin, page.width() - 2 * margin, page.height() - 2 * margin);
        int outside = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                outside += !printable.contains(x, y) && isInk(page.pixel(x, y));
        EXPECT_EQ(outside, 0) << what << ": ink in the page's margins";

        // Alone on the page, each wrapped label inks its box and nothing else;
        // the subtitle's first word stands whole inside it, in from its left.
        const QImage only = render(renderer, alone, true, scratch);
        ASSERT_EQ(only.size(), page.size()) << what;
        std::vector<int> inked(labels.size(), 0);
        int stray = 0;
        for (int y = 0; y < only.height(); ++y)
            for (int x = 0; x < only.width(); ++x) {
                if (!isInk(only.pixel(x, y)))
                    continue;
                bool inBox = false;
                for (std::size_t i = 0; i < labels.size(); ++i)
                    if (labels[i].box.contains(x, y)) {
                        inBox = true;
                        ++inked[i];
                    }
                stray += !inBox;
            }
        EXPECT_EQ(stray, 0) << what << ": ink outside every wrapped label's box";
        for (std::size_t i = 0; i < labels.size(); ++i)
            EXPECT_GT(inked[i], 20) << what << ": " << common::cp1251ToUtf8(labels[i].text);

        const WrappedLabel& sub = *std::find_if(labels.begin(), labels.end(), isSubtitle);
        int firstInk = only.width();
        for (int y = sub.box.top(); y <= sub.box.bottom(); ++y)
            for (int x = 0; x < only.width(); ++x)
                if (isInk(only.pixel(x, y)))
                    firstInk = std::min(firstInk, x);
        EXPECT_GT(firstInk, sub.box.left() + 10) << what << ": the centred first line starts inside the box";
    }
}

// pdftotext's words with their boxes, in points from the top left.
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

std::vector<Word> extractedWords(const std::string& pdf)
{
    const engine_testing::ToolRun run = engine_testing::runTool({"pdftotext", "-bbox", "-enc", "UTF-8", pdf, "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    static const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}

// The words of the page's labels, UTF-8.
std::set<std::string> labelWords(KorvatHandle form)
{
    std::set<std::string> words;
    for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_LABEL); atom; atom = KorvatGetNextAtom(form)) {
        const char* text = KorvatGetAtomText(form, atom);
        std::istringstream in(common::cp1251ToUtf8(text ? text : ""));
        for (std::string w; in >> w;)
            words.insert(w);
    }
    return words;
}

// Tinted: a light colour that is not the paper's white. Without smoothing
// no glyph or line edge makes one.
int tintedPixels(const QImage& image)
{
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            tinted += !isInk(p) && p != qRgb(255, 255, 255);
        }
    return tinted;
}

// Each page as the printing library converts it, with no value entered.
TEST(SeenByReaders, EveryPrintedPageExtractsOnlyItsOwnTextAndShowsNoTint)
{
    engine_testing::ScratchDir scratch;
    for (const char* name : kPrintForms) {
        pelkan_testing::Forms forms;
        const KorvatHandle form = forms.openPrint(name);
        ASSERT_NE(form, 0u) << name;
        const std::string pdf = scratch.file(std::string(name) + ".pdf");
        ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, pdf.c_str()), 1) << name;

        const std::vector<Word> words = extractedWords(pdf);
        ASSERT_FALSE(words.empty()) << name;
        EXPECT_TRUE(labelWords(form).count(words.front().text)) << name << " starts with " << words.front().text;
        for (const Word& w : words) {
            EXPECT_TRUE(w.xMin >= 0 && w.yMin >= 0 && w.xMax <= 595.3 && w.yMax <= 842)
                << name << ": " << w.text << " off the page";
            EXPECT_LT(w.yMax - w.yMin, 20) << name << ": " << w.text << " as tall as no label";
        }

        for (const Renderer renderer : {Renderer::Poppler, Renderer::MuPdf}) {
            const QImage page = render(renderer, pdf, false, scratch);
            ASSERT_FALSE(page.isNull()) << name << ", " << nameOf(renderer);
            EXPECT_EQ(tintedPixels(page), 0) << name << ", " << nameOf(renderer);
        }
    }
}

// Every way of ending a line gives one break in the field's value; viewers
// show a second one as an empty line.
TEST(SeenByReaders, ALineBreakInAValueIsOneLineBreakInTheField)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "A1");
    const struct {
        const char* id;
        const char* lineEnd;
    } cases[] = {{"CRLF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    int16_t top = 300;
    for (const auto& c : cases) {
        auto* field = pelkan_testing::addAtom<tagKorvatText>(form, c.id, {300, top, 1500, static_cast<int16_t>(top + 200)});
        field->style.format = KT_WORDBREAK; // a field of several lines
        field->subtype = 1;
        const std::string value = std::string("СТРОКА1"_cp1251.c_str()) + c.lineEnd + "СТРОКА2"_cp1251.c_str();
        ASSERT_NE(KorvatSetValue(form, &field->head, value.c_str()), 0);
        top = static_cast<int16_t>(top + 300);
    }
    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("breaks.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, pdf.c_str()), 1);
    const engine_testing::PdfCheck check = engine_testing::checkPdf(pdf);
    EXPECT_THAT(check.findings, IsEmpty());
    for (const auto& c : cases) {
        const auto field = check.fields.find(std::string("P0.A1.") + c.id);
        ASSERT_NE(field, check.fields.end()) << c.id;
        EXPECT_EQ(field->second.value, "СТРОКА1\rСТРОКА2") << c.id;
    }
}

} // namespace
