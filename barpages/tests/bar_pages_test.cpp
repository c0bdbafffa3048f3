// The test pages against zxing-cpp, against their own ground truth, and
// against the bitmap library's argument check.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

#include <ostrel/ostrel.h>
#include <win/dib_stride.h>

#include "barpages/bar_pages.h"

namespace {

using barpages::Kind;
using barpages::Page;
using barpages::PageSpec;

// Draws pages from a PageSpec and compares their pixels, the Truth kept with them and what
// zxing-cpp reads. Spec and Make turn a kind and payload into a page; AllBytes, MiddleRuns and
// PageModules reduce its pixels to values that compare exactly. Tests of refusals call Page::Make
// directly, since they need the empty result and its reason.
PageSpec Spec(Kind kind, std::string payload)
{
    PageSpec spec;
    spec.kind = kind;
    spec.payload = std::move(payload);
    return spec;
}

Page Make(const PageSpec& spec)
{
    std::string why;
    std::optional<Page> page = Page::Make(spec, &why);
    EXPECT_TRUE(page) << why;
    // EXPECT_TRUE only records the failure; throwing ends the test before the empty optional is
    // dereferenced.
    if (!page)
        throw std::runtime_error(why);
    return std::move(*page);
}

// Interleaves the grey value and the ink of every pixel, row by row, so a difference in either
// bitmap makes two pages unequal.
std::vector<uint8_t> AllBytes(const Page& page)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            bytes.push_back(page.GreyAt(x, y));
            bytes.push_back(page.Ink(x, y));
        }
    return bytes;
}

// Runs of the 1-bit page along the row through the symbol's middle, from
// the first black pixel on: bar, space, bar ...
std::vector<int> MiddleRuns(const Page& page)
{
    const tagRect16 box = page.truth().box;
    const int y = (box.top + box.bottom) / 2;
    std::vector<int> runs;
    bool started = false;
    for (int x = 0; x < page.Width(); ++x) {
        const bool ink = page.Ink(x, y);
        if (!started && !ink)
            continue;
        // An odd number of runs means the current one is a bar, so a pixel whose ink disagrees
        // with that parity opens the next run. Pixels 0 0 1 1 1 0 0 1 0 0 give 3, 2, 1, 2; the
        // even count shows that the last run is a space, and dropping it leaves 3, 2, 1. A row
        // without ink gives no runs.
        if (!started || ink != (runs.size() % 2 == 1)) {
            runs.push_back(1);
            started = true;
        } else {
            ++runs.back();
        }
    }
    if (runs.size() % 2 == 0 && !runs.empty())
        runs.pop_back(); // the quiet zone after the last bar
    return runs;
}

struct KindCase {
    Kind kind;
    const char* payload;
};

// The EAN payloads leave out the check digit: 7351353 becomes 73513537, and 460123456789 becomes
// 4601234567893. Readers return the full number, so results are compared with the page's truth and
// not with this text.
const KindCase kKinds[] = {
    {Kind::Pdf417, "Passport 12|Ivanov|1990-01-02"},
    {Kind::Aztec, "AZTEC full range 0123456789"},
    {Kind::Codabar, "A40156B"},
    {Kind::Code39, "CODE 39-A"},
    {Kind::Code128, "Code 128 text"},
    {Kind::Ean8, "7351353"},
    {Kind::Ean13, "460123456789"},
    {Kind::Interleaved2of5, "12345678"},
    {Kind::Industrial2of5, "31415926"},
};

TEST(BarPages, EveryKindDrawnCleanIsReadByZxing)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(barpages::KindName(c.kind));
        PageSpec spec = Spec(c.kind, c.payload);
        // zxing-cpp 1.4 misses full-range Aztec symbols at some module
        // sizes below 4.3 pixels (3.9 among them); 0.5 mm is 5.9 pixels.
        if (c.kind == Kind::Aztec)
            spec.moduleMm = 0.5;
        const Page page = Make(spec);
        // ZxingRead gives nullopt for this kind whatever the page shows, so its drawing is checked
        // by element widths in LinearSymbolsAreDrawnAsTheirElements.
        if (c.kind == Kind::Industrial2of5) {
            EXPECT_FALSE(barpages::ZxingRead(page, c.kind)); // no reader for it
            continue;
        }
        EXPECT_EQ(barpages::ZxingRead(page, c.kind), page.truth().payload);
        // The second reading takes the 1-bit bitmap, so both bitmaps of the page have to be
        // legible.
        EXPECT_EQ(barpages::ZxingRead(page, c.kind, true), page.truth().payload);
    }
}

TEST(BarPages, VariantsAreReadToo)
{
    PageSpec compact = Spec(Kind::Aztec, "compact");
    compact.aztecCompact = true;
    PageSpec columns = Spec(Kind::Pdf417, "four columns, level 3");
    columns.pdfColumns = 4;
    columns.pdfLevel = 3;
    columns.pdfRowHeight = 4;
    PageSpec turned = Spec(Kind::Pdf417, "turned");
    turned.rotationDegrees = -7;
    // The list holds copies, so compact and columns keep their settings for the checks after the
    // loop.
    for (PageSpec spec : {compact, columns, turned, Spec(Kind::Codabar, "B123C"), Spec(Kind::Code39, "WIDE"),
                          Spec(Kind::Interleaved2of5, "246810")}) {
        // Only the linear kinds here are built of narrow and wide bars; the two matrix kinds keep
        // the default ratio.
        if (spec.kind != Kind::Pdf417 && spec.kind != Kind::Aztec)
            spec.wideRatio = 3;
        SCOPED_TRACE(spec.payload);
        const Page page = Make(spec);
        EXPECT_EQ(barpages::ZxingRead(page, spec.kind), page.truth().payload);
    }
    // Four layers is the most a compact Aztec symbol has, which makes it 11 + 4 x 4 = 27 modules
    // wide.
    EXPECT_LE(Make(compact).truth().columns, 27);
    EXPECT_EQ(Make(columns).truth().columns, 4);
    EXPECT_EQ(Make(Spec(Kind::Ean13, "4601234567893")).truth().payload, "4601234567893");
    // Interleaved 2 of 5 encodes digits in pairs, so an odd count gets a leading zero.
    EXPECT_EQ(Make(Spec(Kind::Interleaved2of5, "123")).truth().payload, "0123");
}

TEST(BarPages, LinearSymbolsAreDrawnAsTheirElements)
{
    // Whole pixels a module, so that each run on the 1-bit page is its
    // element's width exactly, give or take the supersampled edge.
    for (const KindCase& c : kKinds) {
        if (c.kind == Kind::Pdf417 || c.kind == Kind::Aztec)
            continue;
        for (const int ratio : {2, 3}) {
            SCOPED_TRACE(std::string(barpages::KindName(c.kind)) + " ratio " + std::to_string(ratio));
            PageSpec spec = Spec(c.kind, c.payload);
            // Three pixels at 300 dpi, 0.254 mm. An element two modules wide should then measure 6
            // pixels, and 5 to 7 pass.
            spec.moduleMm = 3 * 25.4 / 300;
            spec.wideRatio = ratio;
            const Page page = Make(spec);
            const std::vector<int>& elements = page.truth().elements;
            const std::vector<int> runs = MiddleRuns(page);
            // Fatal, because the loop below indexes both vectors by the same position.
            ASSERT_EQ(runs.size(), elements.size());
            for (size_t i = 0; i < runs.size(); ++i)
                EXPECT_NEAR(runs[i], 3 * elements[i], 1) << "element " << i;
            // Code 128 and EAN elements run from one to four modules whatever the ratio. In the
            // other linear kinds a narrow element is 1 and a wide one is the ratio, so the widest
            // must equal it.
            const bool twoWidths = c.kind != Kind::Code128 && c.kind != Kind::Ean8 && c.kind != Kind::Ean13;
            if (twoWidths) {
                EXPECT_EQ(*std::max_element(elements.begin(), elements.end()), ratio);
            }
        }
    }
}

TEST(BarPages, TheTruthSaysWhereTheSymbolIs)
{
    for (const double degrees : {0.0, 12.0, -30.0}) {
        SCOPED_TRACE(degrees);
        PageSpec spec = Spec(Kind::Pdf417, "where");
        spec.rotationDegrees = degrees;
        const Page page = Make(spec);
        const barpages::Truth& truth = page.truth();
        // The skew is in units of 1/1024 radian: 12 degrees is 0.2094 radian, which gives 214, and
        // -30 degrees gives -536.
        EXPECT_EQ(truth.skew, std::lround(degrees * M_PI / 180 * 1024));
        // Every black pixel lies in the box, and the box is no larger than
        // the ink needs.
        tagRect16 ink{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                if (page.Ink(x, y)) {
                    // The box edges are inclusive: a black pixel on right or bottom still counts
                    // as inside.
                    EXPECT_TRUE(x >= truth.box.left && x <= truth.box.right && y >= truth.box.top
                                && y <= truth.box.bottom);
                    // The ink rectangle starts inside out, so the first black pixel sets all four
                    // edges and later ones only widen it.
                    ink = {int16_t(std::min<int>(ink.left, x)), int16_t(std::min<int>(ink.top, y)),
                           int16_t(std::max<int>(ink.right, x)), int16_t(std::max<int>(ink.bottom, y))};
                }
        EXPECT_LE(ink.left - truth.box.left, 2);
        EXPECT_LE(truth.box.right - ink.right, 2);
        // The start pattern's first bar runs down the left edge: black just
        // inside the top-left and bottom-left corners, in the turned frame.
        const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
        const double m = truth.modulePixels;
        for (const int corner : {0, 1}) {
            // Corner 0 is the top-left and corner 1 the bottom-left, so the probe goes down from
            // the first and up from the second. The first bar of a PDF417 start pattern is eight
            // modules wide, so a point 1.5 modules in lies well within it.
            const double down = corner == 0 ? 1.5 * m : -1.5 * m;
            // Turns the offset (1.5 m, down) by the page's angle. With y growing downwards a
            // positive angle is clockwise; at 0 degrees the probe is simply 1.5 modules right and
            // 1.5 down or up.
            const double x = truth.corners[corner].x + 1.5 * m * c - down * s;
            const double y = truth.corners[corner].y + 1.5 * m * s + down * c;
            EXPECT_TRUE(page.Ink(int(x), int(y))) << "corner " << corner;
        }
        // The top-right corner lies lower than the top-left one for a
        // positive turn.
        EXPECT_EQ(truth.corners[3].y > truth.corners[0].y, degrees > 0);
    }
}

TEST(BarPages, BitmapsAreWhatTheBitmapLibraryTakes)
{
    const Page page = Make(Spec(Kind::Code128, "blocks"));
    for (DibInfo* dib : {page.Grey(), page.BlackWhite()}) {
        DibInfo* like = DibCreate(dib, 0);
        ASSERT_NE(like, nullptr);
        EXPECT_EQ(like->biWidth, page.Width());
        // A negative height marks a top-down bitmap, whose first row in memory is the top of the
        // page.
        EXPECT_EQ(like->biHeight, -page.Height());
        EXPECT_EQ(like->biBitCount, dib == page.Grey() ? 8 : 1);
        DibFree(like);
    }
    // 300 dpi in pixels per metre: 300 / 0.0254 = 11811.
    EXPECT_EQ(page.Grey()->biXPelsPerMeter, 11811);

    tagImageAccess access = page.Access();
    tagBarImageInfo info{};
    // Fatal, since the line buffer below is sized from what open fills in.
    ASSERT_EQ(access.open(&info), 1);
    EXPECT_EQ(info.wImageHeight, page.Height());
    EXPECT_EQ(info.wLineWidth, page.Width());
    EXPECT_EQ(info.wLineBytes, DibStride(page.Width(), 1));
    EXPECT_EQ(info.bInvert, 255);
    std::vector<uint8_t> line(info.wLineBytes);
    const int y = (page.truth().box.top + page.truth().box.bottom) / 2;
    ASSERT_EQ(access.get(line.data(), y, 1), 1);
    // The leftmost pixel is the highest bit, and a clear bit is ink. For x = 10 this tests byte 1
    // with mask 0x20.
    for (int x = 0; x < page.Width(); ++x)
        EXPECT_EQ(!(line[x >> 3] & (0x80 >> (x & 7))), page.Ink(x, y)) << x;
    EXPECT_EQ(page.Access(false).get, nullptr);
}

// Noise and speckle are random but must follow from the seed alone: the same spec drawn twice
// matches byte for byte, and changing only the seed changes the page.
TEST(BarPages, ASeedMakesOnePage)
{
    PageSpec spec = Spec(Kind::Code128, "seeded");
    spec.rotationDegrees = 3;
    spec.blurSigma = 0.8;
    spec.noiseSigma = 20;
    spec.speckle = 0.002;
    spec.seed = 7;
    const std::vector<uint8_t> first = AllBytes(Make(spec));
    EXPECT_EQ(AllBytes(Make(spec)), first);
    spec.seed = 8;
    EXPECT_NE(AllBytes(Make(spec)), first);
}

// Each spoiling is set alone on a copy of the clean spec and measured by the trace it should
// leave, so a failure points to one setting.
TEST(BarPages, EachSpoilingShows)
{
    PageSpec clean = Spec(Kind::Code128, "spoil");
    // Four pixels a module leave room for growth: a one-module space still has 2 pixels after
    // losing 2, so no runs merge.
    clean.moduleMm = 4 * 25.4 / 300;
    const Page plain = Make(clean);
    const std::vector<int> plainRuns = MiddleRuns(plain);
    auto minGrey = [](const Page& page) {
        int lowest = 255;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                lowest = std::min<int>(lowest, page.GreyAt(x, y));
        return lowest;
    };
    auto quietInk = [](const Page& page) { // black pixels in the top margin
        int n = 0;
        // Stops short of the box's top edge, so ink counted here cannot belong to the symbol.
        for (int y = 0; y < page.truth().box.top - 1; ++y)
            for (int x = 0; x < page.Width(); ++x)
                n += page.Ink(x, y);
        return n;
    };
    EXPECT_EQ(minGrey(plain), 0);
    EXPECT_EQ(quietInk(plain), 0);

    PageSpec faded = clean;
    faded.contrast = 0.4;
    // At contrast 0.4 the darkest grey is 255 x (1 - 0.4) = 153.
    EXPECT_EQ(minGrey(Make(faded)), 153);

    PageSpec grown = clean;
    grown.growthPixels = 2;
    const std::vector<int> grownRuns = MiddleRuns(Make(grown));
    ASSERT_EQ(grownRuns.size(), plainRuns.size());
    // Even runs are bars and odd ones spaces: a 4-pixel bar becomes 6 and the space beside it 2,
    // which keeps the symbol's total pitch.
    for (size_t i = 0; i < grownRuns.size(); ++i)
        EXPECT_EQ(grownRuns[i] - plainRuns[i], i % 2 == 0 ? 2 : -2) << i;

    PageSpec specked = clean;
    specked.speckle = 0.001;
    EXPECT_GT(quietInk(Make(specked)), 0);

    PageSpec noisy = clean;
    noisy.noiseSigma = 10;
    const Page noise = Make(noisy);
    double sum = 0, squares = 0;
    // Samples the top five rows, which must lie in the white margin for the expected figures to
    // hold.
    const int n = noise.Width() * 5;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < noise.Width(); ++x) {
            const double v = noise.GreyAt(x, y);
            sum += v;
            squares += v * v;
        }
    const double mean = sum / n;
    // White is clipped at 255, so half the noise is cut: the spread of a
    // normal folded at its mean is sigma x sqrt(1 - 1 / pi) ~ 0.83 sigma
    // about a mean of 255 - 4.
    EXPECT_NEAR(mean, 255 - 10 / std::sqrt(2 * M_PI), 1.0);
    // For sigma 10 the clipped half keeps a mean square of 50; less the squared mean shift of
    // about 15.9 that leaves 34.1, a spread of about 5.84.
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 10 * std::sqrt((1 - 1 / M_PI) / 2), 1.0);

    PageSpec blurred = clean;
    blurred.blurSigma = 1.5;
    auto greyPixels = [](const Page& page) {
        int n = 0;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                n += page.GreyAt(x, y) > 20 && page.GreyAt(x, y) < 235;
        return n;
    };
    // The plain page may have some greys at its bar edges, hence a comparison with its own count
    // and not with zero.
    EXPECT_GT(greyPixels(Make(blurred)), 4 * greyPixels(plain));
}

TEST(BarPages, DamagedCodewordsAreSpoiledAndCorrectedUpToTheLevel)
{
    PageSpec spec = Spec(Kind::Pdf417, "damage of chosen codewords");
    spec.pdfLevel = 2; // 8 correction codewords: up to 4 errors
    spec.pdfColumns = 3;
    const Page whole = Make(spec);
    // Two errors at unknown places use four of the eight correction codewords, so the reader still
    // recovers the payload.
    spec.damagedCodewords = {1, 5};
    const Page two = Make(spec);
    EXPECT_NE(AllBytes(two), AllBytes(whole));
    EXPECT_EQ(barpages::ZxingRead(two, Kind::Pdf417), whole.truth().payload);
    // Nine spoiled codewords exceed what eight correction codewords can repair.
    spec.damagedCodewords = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(barpages::ZxingRead(Make(spec), Kind::Pdf417));
    // Codewords count from 0 across three columns, so 3 x rows is the first index past the end.
    spec.damagedCodewords = {3 * whole.truth().rows};
    std::string why;
    EXPECT_FALSE(Page::Make(spec, &why));
    EXPECT_EQ(why, "no such codeword");
}

// The modules of an Aztec page, read off its 1-bit page at their centres.
std::vector<std::vector<uint8_t>> PageModules(const Page& page)
{
    const barpages::Truth& t = page.truth();
    std::vector<std::vector<uint8_t>> modules(size_t(t.rows), std::vector<uint8_t>(size_t(t.columns)));
    // Samples at module centres, the point farthest from blurred edges: at 5.9 pixels a module,
    // column 2 is read 2.5 x 5.9 = 14.75 pixels right of the corner. The angle is not applied, so
    // the page must be unturned.
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c)
            modules[size_t(r)][size_t(c)] = page.Ink(int(t.corners[0].x + (c + 0.5) * t.modulePixels),
                                                     int(t.corners[0].y + (r + 0.5) * t.modulePixels));
    return modules;
}

TEST(BarPages, AztecModulesGivenOrFlipped)
{
    PageSpec spec = Spec(Kind::Aztec, "modules of another encoder");
    spec.moduleMm = 0.5;
    const Page zint = Make(spec);
    const std::vector<std::vector<uint8_t>> modules = PageModules(zint);

    // The same modules given are drawn as zint's were.
    PageSpec given = spec;
    given.aztecModules = modules;
    // Equality of all pixels shows that given modules take the same drawing path as encoded ones,
    // and that PageModules read them correctly.
    EXPECT_EQ(AllBytes(Make(given)), AllBytes(zint));

    // Three flipped: those three change, zxing-cpp corrects them.
    spec.flippedModules = {{0, 0}, {5, 1}, {2, zint.truth().rows - 1}};
    const Page flipped = Make(spec);
    std::vector<std::vector<uint8_t>> expected = modules;
    // A flipped module is named column first, while the matrix is indexed row first, so the pair
    // is swapped here.
    for (const auto& [column, row] : spec.flippedModules)
        expected[size_t(row)][size_t(column)] ^= 1;
    EXPECT_EQ(PageModules(flipped), expected);
    EXPECT_EQ(barpages::ZxingRead(flipped, Kind::Aztec), spec.payload);

    std::string why;
    // Columns count from 0, so the column count itself is the first one outside.
    spec.flippedModules = {{zint.truth().columns, 0}};
    EXPECT_FALSE(Page::Make(spec, &why));
    EXPECT_EQ(why, "no such module");
    // Shortening just the last row leaves the row count right, so the refusal depends on the
    // length of each row being checked.
    given.aztecModules.back().pop_back();
    EXPECT_FALSE(Page::Make(given, &why));
    EXPECT_EQ(why, "the modules given are not a square");
}

TEST(BarPages, RefusesWhatCannotBeDrawn)
{
    for (PageSpec spec : {Spec(Kind::Ean13, "12345"), Spec(Kind::Code128, "x")}) {
        // The payload x is encodable, so the ratio of 4 is what gets this spec refused, even
        // though Code 128 has no wide elements to apply it to.
        if (spec.kind == Kind::Code128)
            spec.wideRatio = 4;
        std::string why;
        EXPECT_FALSE(Page::Make(spec, &why));
        EXPECT_FALSE(why.empty());
    }
}

} // namespace
