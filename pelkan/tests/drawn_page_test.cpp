// A page drawn with every line style and colour and a box of each hatch,
// read by the outside tools and rendered back at 300 dpi. The form is laid
// out at 300 dpi too, so a form pixel is a rendered pixel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <korvat/atom.h>
#include <korvat/form_info.h>

#include "common/cp1251_literal.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/poppler.h"
#include "engine_testing/scratch_dir.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_drawing.h"
#include "objects/pdf_hatch_pattern.h"
#include "objects/pdf_indirect_objects.h"
#include "objects/pdf_javascript.h"
#include "objects/pdf_name.h"
#include "objects/pdf_page.h"
#include "objects/pdf_page_transform.h"
#include "test_document.h"

using namespace common::literals;
using ::testing::IsEmpty;

namespace {

// A4 at 300 dpi. The renderer must return an image of exactly this size, or the pixel positions
// used for drawing no longer fit the ones probed; the test asserts it before it looks at a pixel.
constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;
constexpr int kThickness = 12; // pixels, the band of every line atom

// The code goes into the atom's state unchanged. The lengths stand at even places for dashes and
// at odd ones for gaps, an order checkLine relies on.
struct LineStyle {
    uint32_t code;
    std::vector<int> dashes; // pixel lengths of dash, gap, dash, gap...; empty when solid
};

// Drawn lines dash at 4 and 3 times their width.
const std::vector<LineStyle> kLineStyles = {
    {0x00000000, {}},
    {0x01000000, {12, 12}},
    {0x02000000, {48, 36}},
    {0x03000000, {48, 36, 12, 36}},
    {0x05000000, {}},
};
// Red is the low byte: black, red, green, blue.
const uint32_t kLineColors[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};

// The style pointer refers into kLineStyles, which is constant and outlives the places. The flag
// tells checkLine which axis of the band runs along the stroke.
struct LinePlace {
    tagRect16 band;
    const LineStyle* style;
    uint32_t colorRef;
    bool horizontal;
};

// The style is both the argument of Create and the key of the expected directions in the test, so
// a new style needs an entry there as well.
struct HatchBox {
    int style;
    tagRect16 rect;
    uint32_t colorRef;
};

// Used for drawing and again for checking, so the two cannot disagree about where a line lies.
// Five styles in four colours make 20 rows, the last at 150 + 19 * 55 = 1195. Rows of 12 pixels
// set 55 apart leave 43 of paper, more than the probes beside a stroke need.
std::vector<LinePlace> linePlaces()
{
    std::vector<LinePlace> places;
    int16_t y = 150;
    for (const LineStyle& style : kLineStyles)
        for (const uint32_t color : kLineColors) {
            places.push_back({{200, y, 2200, static_cast<int16_t>(y + kThickness)}, &style, color, true});
            y += 55;
        }
    // The two upright lines stand to the right of x = 2200, where the rows end, so no stroke
    // crosses another and run lengths stay clean.
    places.push_back({{2300, 150, 2300 + kThickness, 1250}, &kLineStyles[0], 0x0000FF, false});
    places.push_back({{2380, 150, 2380 + kThickness, 1250}, &kLineStyles[2], 0xFF0000, false});
    return places;
}

std::vector<HatchBox> hatchBoxes()
{
    const int styles[] = {0x20000000, 0x30000000, 0x40000000, 0x50000000, 0x60000000, 0x70000000};
    const uint32_t colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0xFF00FF, 0x808000};
    std::vector<HatchBox> boxes;
    for (int i = 0; i < 6; ++i) {
        // Columns begin at 200 and 1300, rows at 1500, 2150 and 2800. With boxes of 800 by 450
        // that leaves 300 pixels between columns and 200 between rows, so the 40 pixel margin
        // searched around a box holds no hatching of its neighbour. The last box ends at 3250,
        // still on the page.
        const auto left = static_cast<int16_t>(200 + (i % 2) * 1100);
        const auto top = static_cast<int16_t>(1500 + (i / 2) * 650);
        boxes.push_back({styles[i], {left, top, static_cast<int16_t>(left + 800), static_cast<int16_t>(top + 450)},
                         colors[i]});
    }
    return boxes;
}

// The remaining fields are zero, so the state carries the style code and no other flag.
tagKorvatAtom lineAtom(const LinePlace& place)
{
    tagKorvatAtom atom;
    std::memset(&atom, 0, sizeof atom);
    atom.tp = FT_LINE;
    atom.st = place.style->code;
    atom.rect = place.band;
    atom.foreground = place.colorRef;
    return atom;
}

// Catalog 1, page tree 2, page 3, content 4, the (empty) annotation array 5,
// the six patterns 6-11 under one composite, the page's open action 12.
void buildDrawnPage(pelkan_testing::TestDocument& document)
{
    tagKorvatInfo info;
    std::memset(&info, 0, sizeof info);
    // At 300 dpi a pixel is 0.24 points, so a band of 12 pixels becomes a stroke of 2.88 points.
    info.xDpi = info.yDpi = 300;
    const tagRect32 extent{0, 0, kPageWidth, kPageHeight};
    const CPdfPageTransform transform(info, extent);

    auto* catalog = new CPdfObject(1, "", "Catalog");
    catalog->Add(CPdfName("Pages"), CPdfReference(2, 0, "R"));
    document.Add(catalog);

    // Filled in two places, by the lines and the frame here and by the boxes in the pattern loop,
    // and therefore added to the document after that loop.
    auto* content = new CPdfCompressedObject(4);
    for (const LinePlace& place : linePlaces()) {
        const tagKorvatAtom atom = lineAtom(place);
        *content << CPdfLine(&atom, &transform) << "\r";
    }
    *content << CPdfRect(transform.ToPdfX(2200), transform.ToPdfY(1400), transform.ToPdfX(2450),
                         transform.ToPdfY(1300), 2)
             << "\r";

    // A static step of the class, done once ahead of the first Create.
    CStandartPattern::FillHatchTable();
    auto* patterns = new CPdfCompositObject(6);
    CPdfDictionary patternResources;
    // Starts at the composite's own number. A pattern reports the number that follows it, and the
    // value left after the loop, 12, goes to the open action, so the numbering stays free of gaps
    // however many objects a pattern takes.
    int next = 6;
    for (const HatchBox& box : hatchBoxes()) {
        auto* pattern = new CStandartPattern(next);
        EXPECT_EQ(pattern->Create(box.style), 1);
        // The resource key and the operand of scn below come from the same GetPatternName call; if
        // they differed, the content stream would name a pattern the page does not have.
        patternResources.Add(CPdfName(CStandartPattern::GetPatternName(box.style)), pattern->GetReference());
        next = pattern->GetNextNumber();
        patterns->AddObject(pattern);

        // GetColor gives the three components without an rg operator, because scn in this colour
        // space takes them first and the pattern's name after them. The q and Q around the box
        // keep colour space and colour from reaching the next one.
        CPdfNonStrokingRGBColor color(box.colorRef);
        *content << " q /Hatch cs" << *color.GetColor() << " "
                 << CPdfName(CStandartPattern::GetPatternName(box.style)) << " scn"
                 << CPPdfRect(&transform, box.rect) << " f Q\r";
    }
    document.Add(content);
    document.Add(patterns);

    // Even without annotations object 5 has to exist: the page refers to it, and the writer
    // refuses a gap in the numbers.
    std::vector<int> noAnnotations;
    document.Add(new CPdfInderectRefsArray(5, noAnnotations));

    AScript script(std::string("app.alert(\"Страница\");"_cp1251));
    auto* action = new CPdfJavaScript(next, &script);
    // O is the key PDF gives to the action run when a page is opened. The map holds object
    // numbers, so the action must have its number by now.
    const std::map<std::string, int> actions = {{"O", action->GetNumber()}};
    document.Add(action);

    CPdfArray procSet;
    procSet.Add(CPdfName("PDF"));
    // Pattern with DeviceRGB beneath it is the space for patterns that carry no colour of their
    // own. It must be listed as Hatch, the name the content stream selects with cs.
    CPdfArray hatchSpace;
    hatchSpace.Add(CPdfName("Pattern"));
    hatchSpace.Add(CPdfName("DeviceRGB"));
    CPdfDictionary colorSpaces;
    colorSpaces.Add(CPdfName("Hatch"), hatchSpace);
    CPdfDictionary resources;
    resources.Add(CPdfName("ProcSet"), procSet);
    resources.Add(CPdfName("ColorSpace"), colorSpaces);
    resources.Add(CPdfName("Pattern"), patternResources);

    // Page and tree refer to each other, so both are constructed before either is filled in.
    auto* page = new CPdfPageObj(3);
    auto* tree = new CPdfPageTreeObj(2);
    // In order: media box, parent, resources, content, annotations, open actions. The numbers 4
    // and 5 must match the objects made above.
    page->Create(CPdfArray(CPPdfRect(&transform, extent)), tree->GetReference(), resources, CPdfReference(4, 0, "R"),
                 CPdfReference(5, 0, "R"), &actions);
    tree->AddKid(page->GetReference());
    // The page tree's count and kids, as the document writer fills them.
    tree->Add(CPdfName("Count"), CPdfInteger(1));
    // GetKids is read after AddKid, otherwise the page would be missing from the list. The count
    // of 1 has to agree with it.
    tree->Add(CPdfName("Kids"), tree->GetKids());
    document.Add(tree);
    document.Add(page);
    // The objects went in as 1, 4, 6 to 11, 5, 12, 2, 3. What has to be unbroken is the set of
    // numbers, not the order of adding.
    document.SetRoot(1);
}

// One dark channel is enough, since pure red, green or blue keeps another channel at 255. A faint
// grey fringe with its channels at 200 or above still counts as paper.
bool isInk(QRgb pixel)
{
    return qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200;
}

// The colour a COLORREF comes out as: each byte / 256 of full scale.
bool looksLike(QRgb pixel, uint32_t colorRef)
{
    // Listed red, green, blue to match the order of the actual values. The tolerance of 8 lets a
    // full channel come back as 247 to 255, but not the blended pixels at the edge of a stroke, so
    // callers probe its inside.
    const int expected[] = {static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                            static_cast<int>((colorRef >> 16) & 0xFF)};
    const int actual[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(expected[i] - actual[i]) > 8)
            return false;
    return true;
}

// Lengths of the runs of ink and of paper along a row or a column, the
// first and the last cut off where the probe starts and ends; a single run
// when the stretch is all of one kind.
std::vector<int> innerRuns(const QImage& image, int fixed, int from, int to, bool alongRow)
{
    std::vector<int> runs;
    bool inkRun = false;
    for (int at = from; at < to; ++at) {
        const bool ink = isInk(alongRow ? image.pixel(at, fixed) : image.pixel(fixed, at));
        // A change of kind opens a new run, and so does the first pixel. Two pixels of ink, three
        // of paper and one of ink count as 2, 3, 1, of which 3 is returned.
        if (runs.empty() || ink != inkRun) {
            runs.push_back(0);
            inkRun = ink;
        }
        ++runs.back();
    }
    // The outer runs have chance lengths, as the probe may start and stop within a dash, and would
    // not match the pattern.
    if (runs.size() >= 2) {
        runs.erase(runs.begin());
        runs.pop_back();
    }
    return runs;
}

void checkLine(const QImage& image, const LinePlace& place, const std::string& what)
{
    const tagRect16 band = place.band;
    // A row at 150 to 162 has its middle at 156. The probe stays 40 pixels away from both ends of
    // the stroke.
    const int middle = place.horizontal ? (band.top + band.bottom) / 2 : (band.left + band.right) / 2;
    const int from = (place.horizontal ? band.left : band.top) + 40;
    const int to = (place.horizontal ? band.right : band.bottom) - 40;

    // The stroke covers the band and no more.
    const auto across = [&](int offset, int at) {
        // The offset goes across the stroke and the position along it, whichever way the line
        // runs, so the checks below need no second version for upright lines.
        return place.horizontal ? image.pixel(at, middle + offset) : image.pixel(middle + offset, at);
    };
    // The probe may start in a gap. 40 pixels in, a dotted line with its period of 24 is 16 into
    // the period and so on paper; the next ink comes 8 pixels on. A dash of 48 is still inked
    // there.
    const int firstInk = [&] {
        for (int at = from; at < to; ++at)
            if (isInk(across(0, at)))
                return at;
        return -1;
    }();
    // Has to stop the function: with -1 the probes below would read far from the line.
    ASSERT_GE(firstInk, 0) << what << ": no ink along the line";
    // Half the band is 6, so ink is expected 4 pixels either side of the middle and paper 9 pixels
    // away: rows 152 and 160 against 147 and 165 for a band at 150. Going 2 pixels past the first
    // ink avoids the blended end of a dash.
    EXPECT_TRUE(isInk(across(-kThickness / 2 + 2, firstInk + 2))) << what;
    EXPECT_TRUE(isInk(across(kThickness / 2 - 2, firstInk + 2))) << what;
    EXPECT_FALSE(isInk(across(-kThickness / 2 - 3, firstInk + 2))) << what;
    EXPECT_FALSE(isInk(across(kThickness / 2 + 3, firstInk + 2))) << what;
    EXPECT_TRUE(looksLike(across(0, firstInk + 2), place.colorRef))
        << what << ": colour " << std::hex << across(0, firstInk + 2);

    const std::vector<int> runs = innerRuns(image, middle, from, to, place.horizontal);
    const std::vector<int>& dashes = place.style->dashes;
    if (dashes.empty()) {
        EXPECT_EQ(runs.size(), 1u) << what << ": a solid line has gaps";
        return;
    }
    // Asks for two full rounds of the pattern, 8 runs for dash-dot, so that the comparison below
    // does not rest on a stray piece.
    ASSERT_GE(runs.size(), dashes.size() * 2) << what;
    // Whether the inner runs start with ink: the first run cut off was the other kind.
    bool ink = !isInk(place.horizontal ? image.pixel(from, middle) : image.pixel(middle, from));
    std::vector<int> seenDashes;
    for (const int run : runs) {
        bool matches = false;
        // Dashes are compared with the even entries and gaps with the odd ones. For dash-dot, ink
        // may be 48 or 12 pixels long and paper 36, give or take 2 for rounding to pixels.
        for (std::size_t i = ink ? 0 : 1; i < dashes.size(); i += 2)
            matches = matches || std::abs(run - dashes[i]) <= 2;
        EXPECT_TRUE(matches) << what << ": a " << (ink ? "dash" : "gap") << " of " << run << " pixels";
        if (ink)
            seenDashes.push_back(run);
        ink = !ink;
    }
    // The loop above accepts a run that matches one of the lengths, so a dash-dot line without its
    // dots would pass it. Here each dash length must have turned up.
    for (std::size_t i = 0; i < dashes.size(); i += 2)
        EXPECT_TRUE(std::any_of(seenDashes.begin(), seenDashes.end(),
                                [&](int run) { return std::abs(run - dashes[i]) <= 2; }))
            << what << ": no dash of " << dashes[i];
}

// Which way the hatch lines run: the share of ink pixels whose neighbour in
// each direction is ink too.
struct Directions {
    // Serves both as measured shares between 0 and 1 and as the expectation, where a value above 0
    // just says that lines run that way.
    double across = 0, down = 0, downRight = 0, upRight = 0;
};

void checkHatchBox(const QImage& image, const HatchBox& box, const Directions& expected, const std::string& what)
{
    const tagRect16 r = box.rect;
    int ink = 0, wrongColour = 0;
    Directions share;
    // Staying 4 pixels inside keeps clear of the clipped edge, and the neighbours read at one
    // pixel's distance are still within the box.
    for (int y = r.top + 4; y < r.bottom - 4; ++y)
        for (int x = r.left + 4; x < r.right - 4; ++x) {
            if (!isInk(image.pixel(x, y)))
                continue;
            ++ink;
            wrongColour += looksLike(image.pixel(x, y), box.colorRef) ? 0 : 1;
            share.across += isInk(image.pixel(x + 1, y));
            share.down += isInk(image.pixel(x, y + 1));
            share.downRight += isInk(image.pixel(x + 1, y + 1));
            share.upRight += isInk(image.pixel(x + 1, y - 1));
        }
    const int area = (r.right - r.left - 8) * (r.bottom - r.top - 8);
    // A line every 8 points (33 pixels), one pixel thin.
    EXPECT_GT(ink, area / 100) << what << ": too little hatching inside";
    EXPECT_EQ(wrongColour, 0) << what;
    // No ink has been reported already; going on would divide by zero.
    if (ink == 0)
        return;
    const double measured[] = {share.across / ink, share.down / ink, share.downRight / ink, share.upRight / ink};
    const double wanted[] = {expected.across, expected.down, expected.downRight, expected.upRight};
    const char* names[] = {"across", "down", "down-right", "up-right"};
    for (int i = 0; i < 4; ++i) {
        // In a crossed hatch each direction holds about half of the ink, so a wanted share is held
        // to 0.35 rather than to something near 1. Chance neighbours, as where lines cross, must
        // stay under 0.2.
        if (wanted[i] > 0)
            EXPECT_GT(measured[i], 0.35) << what << ": too few lines " << names[i];
        else
            EXPECT_LT(measured[i], 0.2) << what << ": lines " << names[i];
    }

    int outside = 0;
    for (int y = r.top - 40; y < r.bottom + 40; ++y)
        for (int x = r.left - 40; x < r.right + 40; ++x) {
            // A band of 4 pixels around the edge counts as the box, for the blending there. Ink
            // farther out, up to 40 pixels, means the fill was not clipped to its rectangle.
            const bool inBox = x >= r.left - 4 && x < r.right + 4 && y >= r.top - 4 && y < r.bottom + 4;
            outside += !inBox && isInk(image.pixel(x, y));
        }
    EXPECT_EQ(outside, 0) << what << ": hatching outside the box";
}

TEST(DrawnPage, PassesTheOutsideReadersAndRendersEveryStrokeAndHatch)
{
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("drawn.pdf");
    {
        // The document is gone before the checks begin, so they depend on the saved file and
        // nothing else.
        pelkan_testing::TestDocument document;
        buildDrawnPage(document);
        document.Save(path);
    }

    const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    EXPECT_THAT(check.findings, IsEmpty());
    EXPECT_EQ(check.pages, 1);

    // A machine without the tool fails the test instead of passing it unseen. The assertion also
    // has to come before the optional is dereferenced.
    const std::optional<std::string> pdftoppm = engine_testing::findTool("pdftoppm");
    ASSERT_TRUE(pdftoppm) << "pdftoppm (poppler-utils) is needed to look at the page";
    const QImage image = engine_testing::renderPdfPage(*pdftoppm, path, 1, scratch);
    ASSERT_EQ(image.width(), kPageWidth);
    ASSERT_EQ(image.height(), kPageHeight);

    for (const LinePlace& place : linePlaces())
        checkLine(image, place,
                  "line at " + std::to_string(place.band.left) + "," + std::to_string(place.band.top));

    // The stroked rectangle: its edges inked, its inside blank.
    EXPECT_TRUE(isInk(image.pixel(2200, 1350)));
    // 2325 is halfway between 2200 and 2450, and 1300 is the upper edge. The stroke of 2 points is
    // about 8 pixels wide, so the centre, 50 pixels from the nearest edge, must be blank.
    EXPECT_TRUE(isInk(image.pixel(2325, 1300)));
    EXPECT_FALSE(isInk(image.pixel(2325, 1350)));

    // Values in the order across, down, down-right, up-right: the first style is an upright grid,
    // the second a slanted one, the others run one way. A box whose style has no entry makes at
    // throw.
    const std::map<int, Directions> directions = {
        {0x20000000, {1, 1, 0, 0}}, {0x30000000, {0, 0, 1, 1}}, {0x40000000, {1, 0, 0, 0}},
        {0x50000000, {0, 1, 0, 0}}, {0x60000000, {0, 0, 1, 0}}, {0x70000000, {0, 0, 0, 1}},
    };
    for (const HatchBox& box : hatchBoxes())
        checkHatchBox(image, box, directions.at(box.style), CStandartPattern::GetPatternName(box.style));
}

} // namespace
