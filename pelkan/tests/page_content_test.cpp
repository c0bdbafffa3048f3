// A two-page document of every kind of page content, converted through the
// exported call and looked at by outside readers: the checks of every PDF
// tool, pdfimages' list of the pictures, and mutool's 300-dpi rendering.
// Last, the labels of the applications' forms, read back through pypdf.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <korvat/atom_records.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp1251.h"
#include "common/cp1251_literal.h"
#include "conversion_testing.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"
#include "pelkan/pelkan.h"
#include "picture_testing.h"

using namespace common::literals;
using ::testing::IsEmpty;
using pelkan_testing::addAtom;
using pelkan_testing::Picture;
using pelkan_testing::Rgb;

namespace {

// Builds two forms atom by atom, converts them into one PDF and judges the result only by what
// outside tools say about it. convertAndCheck drives it: Sources writes bitmaps and loads them,
// the two page builders store the pictures' tokens in atoms, and the converted file goes to the
// PDF checks, to listImages and, except in mode 0, to renderWithMutool. The forms and the
// rendering both use 300 dpi, so a form coordinate is also a pixel coordinate in the rendered
// page. The pixel checks rely on that and reuse the positions the builders drew at.
constexpr uint32_t kNone = 0x10000000;
constexpr int kSide = 120; // pictures are 120 x 80 pixels, shown 1:1
constexpr int kHigh = 80;

struct Colour {
    int red, green, blue;
};

// The sources: their files and the pictures loaded from them.
struct Sources {
    // The pixel callbacks give a palette index for 1 and 8 bits and 0xRRGGBB for 24 bits. In the
    // 1-bit picture x < 60 gives index 1, black, so its left half is black and its right half
    // white. 0x1E78C8 is 30, 120, 200 and 0x14A03C is 20, 160, 60, the means expected after
    // rendering; a colour changed here must change there too.
    explicit Sources(const engine_testing::ScratchDir& scratch)
        : bw(write(scratch, "bw.bmp", 1, {{255, 255, 255}, {0, 0, 0}}, [](int x, int) { return x < kSide / 2; })),
          grey(write(scratch, "grey.bmp", 8, pelkan_testing::greyPalette(), [](int, int) { return 96u; })),
          palette(write(scratch, "palette.bmp", 8, {{0, 0, 0}, {255, 255, 255}, {200, 40, 40}, {0, 0, 255}},
                        [](int, int) { return 2u; })),
          rgb(write(scratch, "rgb.bmp", 24, {}, [](int, int) { return 0x1E78C8u; })),
          green(write(scratch, "green.bmp", 24, {}, [](int, int) { return 0x14A03Cu; }))
    {
    }

    // Returns the path so that a Picture can be built from it directly in the initializer list.
    static std::string write(const engine_testing::ScratchDir& scratch, const char* name, int bits,
                             const std::vector<Rgb>& palette, const std::function<uint32_t(int, int)>& pixel)
    {
        const std::string path = scratch.file(name);
        pelkan_testing::writeBmp(path, kSide, kHigh, bits, palette, pixel);
        return path;
    }

    // The atoms receive only the tokens of these pictures, so convertAndCheck keeps the Sources
    // object in scope until after the conversion.
    Picture bw, grey, palette, rgb, green;
};

// The name and the token are independent. The names lead to none of the files written here, so the
// pixels can only come through the token; a token of 0 stands for an atom without a picture.
struct PicturePlace {
    const char* id;
    int16_t left, top;
    const char* name;
    uint32_t token;
};

void addPicture(KorvatHandle form, const PicturePlace& place)
{
    // The atom stores the number returned for the string, not the text itself.
    const int name = KorvatAddStr(form, place.name, -1);
    // The right and bottom edges are inclusive, hence the - 1: a picture at left 100 ends at 219
    // and covers exactly 120 pixels, which keeps it at 1:1.
    const tagRect16 rect{place.left, place.top, static_cast<int16_t>(place.left + kSide - 1),
                         static_cast<int16_t>(place.top + kHigh - 1)};
    auto* atom = addAtom<tagKorvatPict>(form, place.id, rect);
    atom->fileName = static_cast<uint32_t>(name);
    atom->imageToken = place.token;
    // Zero here and 1 in addBox is what tells the two uses of the same record type apart.
    atom->reserved168[0] = 0;
}

void addBox(KorvatHandle form, tagRect16 rect, uint32_t state, uint32_t line, uint32_t fill, uint8_t width)
{
    // The counter is static, so each box gets an ID of its own whatever form it goes to. Page 1
    // takes eleven of them, and a second test in the same process carries on from BOX12.
    static int count = 0;
    auto* box = addAtom<tagKorvatPict>(form, ("BOX" + std::to_string(++count)).c_str(), rect);
    // The bits are added to the state, so whatever addAtom has set there stays.
    box->head.st |= state;
    box->head.foreground = line;
    box->head.background = fill;
    box->reserved168[0] = 1;
    box->reserved168[1] = width;
}

// These are state bits, not colours: the hatch code sits in the top four bits, while the dash
// codes used further down sit in the four bits below.
constexpr uint32_t kHatches[] = {0x20000000, 0x30000000, 0x40000000, 0x50000000, 0x60000000, 0x70000000};
// Atom colours are 0xBBGGRR, the reverse of the 24-bit pixels in Sources. The 0x80 is therefore
// blue 128, the value expectFillAndHatchInside looks for.
constexpr uint32_t kYellow = 0x80FFFF; // red and green full, blue half

// Both the builder and the pixel check take the box from here, so they cannot drift apart.
tagRect16 hatchBox(int i)
{
    // Boxes are 300 pixels wide at steps of 350, so 50 white pixels lie between neighbours and the
    // check 6 pixels outside a frame meets no other box. The last one, i = 5, spans 1850 to 2149
    // and still fits the page.
    const auto left = static_cast<int16_t>(100 + 350 * i);
    return {left, 600, static_cast<int16_t>(left + 299), 799};
}

// Each kind of content has its own band of the page, pictures from 100, hatches from 600, dashes
// from 900, lines from 1300 and labels from 1700. Keep the bands apart, since the pixel checks
// assume that nothing else is drawn in a box.
void buildFirstPage(KorvatHandle form, const Sources& sources)
{
    pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "P1");
    // The same token is used under two IDs, and again on page 2, to show that one picture becomes
    // one image object however often it is drawn.
    addPicture(form, {"PIC_BW", 100, 100, "C:\\pics\\bw.bmp", sources.bw.token()});
    addPicture(form, {"PIC_BW2", 100, 300, "C:\\pics\\bw.bmp", sources.bw.token()});
    addPicture(form, {"PIC_GREY", 400, 100, "C:\\pics\\grey.bmp", sources.grey.token()});
    addPicture(form, {"PIC_PAL", 700, 100, "C:\\pics\\palette.bmp", sources.palette.token()});
    addPicture(form, {"PIC_RGB", 1000, 100, "C:\\pics\\rgb.bmp", sources.rgb.token()});
    // This atom has no picture, so it must add nothing to the five image objects counted later and
    // still not disturb the conversion.
    addPicture(form, {"PIC_NONE", 1300, 100, "C:\\pics\\missing.bmp", 0});
    // The line colour, black, is also the ink of the hatch, and the yellow fill lies under it; the
    // check sorts pixels into these two.
    for (int i = 0; i < 6; ++i)
        addBox(form, hatchBox(i), kHatches[i], 0x000000, kYellow, 4);
    const uint32_t dashes[] = {0x01000000, 0x02000000, 0x03000000, 0x0F000000};
    for (int i = 0; i < 4; ++i) {
        const auto left = static_cast<int16_t>(100 + 350 * i);
        addBox(form, {left, 900, static_cast<int16_t>(left + 299), 1049}, dashes[i], 0xFF0000, kNone, 6);
    }
    addBox(form, {1500, 900, 1799, 1049}, 0, kNone, kNone, 6);

    // Pairs of state bits and colour: a plain black line, one with a dash code, and a red one, as
    // 0x0000FF has its red in the low byte.
    const uint32_t lineStyles[][2] = {{0, 0x000000}, {0x02000000, 0x000000}, {0, 0x0000FF}};
    for (int i = 0; i < 3; ++i) {
        const auto top = static_cast<int16_t>(1300 + 100 * i);
        auto* line = addAtom<tagKorvatLine>(form, ("LINE" + std::to_string(i)).c_str(), {100, top, 2000, static_cast<int16_t>(top + 7)});
        line->head.st |= lineStyles[i][0];
        line->head.foreground = lineStyles[i][1];
    }
    const uint32_t alignments[] = {0, KT_CENTER, KT_RIGHT, KT_VCENTER, KT_BOTTOM};
    for (int i = 0; i < 5; ++i) {
        const auto top = static_cast<int16_t>(1700 + 150 * i);
        auto* label = addAtom<tagKorvatLabel>(form, ("LABEL" + std::to_string(i)).c_str(), {100, top, 1400, static_cast<int16_t>(top + 99)});
        label->style.format = alignments[i];
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str() is valid during the call but not after it.
        KorvatSetAtomText(form, &label->head, std::string("Место рождения: «Ёлкино»"_cp1251).c_str());
    }
}

// Page 2 shows page 1's 1-bit picture again, and another picture under an
// atom ID that page 1 gave the 1-bit one.
void buildSecondPage(KorvatHandle form, const Sources& sources)
{
    pelkan_testing::setHeader(form, {0, 0, 2479, 3507}, 300, "P2");
    addPicture(form, {"PIC_BW", 100, 100, "C:\\other\\green.bmp", sources.green.token()});
    addPicture(form, {"PIC_X", 400, 100, "C:\\pics\\bw.bmp", sources.bw.token()});
}

QImage renderWithMutool(const std::string& pdf, int page, const engine_testing::ScratchDir& scratch)
{
    const std::string png = scratch.file("page-" + std::to_string(page) + ".png");
    // -A 0 turns anti-aliasing off. Without it, edges of hatch lines would give mixed colours, and
    // the check that no pixel is neither fill nor ink would fail.
    const engine_testing::ToolRun run =
        engine_testing::runTool({"mutool", "draw", "-q", "-A", "0", "-r", "300", "-o", png, pdf, std::to_string(page)});
    // A null image has size 0 x 0, so the caller's size assertion stops the test before any pixel
    // is read.
    if (run.status != 0)
        return {};
    // In this format pixel() reports alpha 255, as qRgb() does, so exact comparisons depend on the
    // colour alone.
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
}

// The mean colour inside a picture's box, 8 pixels in from its frame.
Colour meanInside(const QImage& image, int left, int top)
{
    long sums[3] = {0, 0, 0};
    long count = 0;
    // The 8-pixel margin leaves 104 x 64 = 6656 pixels, so the count is never zero and JPEG
    // effects at the picture's edge stay out of the mean.
    for (int y = top + 8; y < top + kHigh - 8; ++y)
        for (int x = left + 8; x < left + kSide - 8; ++x) {
            const QRgb pixel = image.pixel(x, y);
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
            ++count;
        }
    return {static_cast<int>(sums[0] / count), static_cast<int>(sums[1] / count),
            static_cast<int>(sums[2] / count)};
}

// The tolerance is there because these pictures are stored as JPEG, which does not keep colours
// exactly.
void expectNear(const Colour& actual, const Colour& expected, int tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.red, expected.red, tolerance) << what;
    EXPECT_NEAR(actual.green, expected.green, tolerance) << what;
    EXPECT_NEAR(actual.blue, expected.blue, tolerance) << what;
}

// Counts of the box's inside pixels that are its fill and that are ink.
void expectFillAndHatchInside(const QImage& image, tagRect16 box, const std::string& what)
{
    int fill = 0, ink = 0, other = 0;
    // The margin of 10 clears the 4-pixel frame, whose black would otherwise count as hatch ink.
    for (int y = box.top + 10; y < box.bottom - 10; ++y)
        for (int x = box.left + 10; x < box.right - 10; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Blue may be 117 to 139 around the expected 128. Anything that is neither this yellow
            // nor nearly black lands in `other`, which must stay at zero.
            if (qRed(pixel) > 240 && qGreen(pixel) > 240 && std::abs(qBlue(pixel) - 128) < 12)
                ++fill;
            else if (qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60)
                ++ink;
            else
                ++other;
        }
    EXPECT_GT(fill, ink) << what;
    EXPECT_GT(ink, 200) << what << ": hatch lines inside the box";
    EXPECT_EQ(other, 0) << what;
    // Outside, beyond the frame, the page stays white.
    for (const QPoint outside : {QPoint(box.left - 6, (box.top + box.bottom) / 2),
                                 QPoint(box.right + 6, (box.top + box.bottom) / 2),
                                 QPoint((box.left + box.right) / 2, box.bottom + 6)})
        EXPECT_EQ(image.pixel(outside), qRgb(255, 255, 255)) << what << " at " << outside.x() << "," << outside.y();
}

// pdfimages' rows, by object number: (page, colour, components, bits, encoding).
std::multimap<int, std::vector<std::string>> listImages(const std::string& pdf)
{
    const engine_testing::ToolRun run = engine_testing::runTool({"pdfimages", "-list", pdf});
    EXPECT_EQ(run.status, 0) << run.err;
    // A multimap, because pdfimages prints a row for each drawing of a picture: an object drawn
    // three times has three rows under one key.
    std::multimap<int, std::vector<std::string>> rows;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line); // the header and its rule
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> cells;
        for (std::string cell; words >> cell;)
            cells.push_back(cell);
        // The cells are read by position: 10 is the object number, 3 and 4 are the width and
        // height. Shorter rows are skipped so that these indexes stay in range.
        if (cells.size() >= 12)
            rows.emplace(std::stoi(cells[10]), std::vector<std::string>{cells[0], cells[5], cells[6], cells[7],
                                                                        cells[8], cells[3] + "x" + cells[4]});
    }
    return rows;
}

// Converts the two pages in `mode` and checks the file; mode 1, the one with
// the white-out pass, is rendered too (the modes differ only in what is
// white or invisible). One test per mode, so that they run side by side.
void convertAndCheck(int mode)
{
    engine_testing::ScratchDir scratch;
    // The conversion gets an empty temporary directory of its own. The bitmaps and PDFs go to its
    // parent, so anything found in it afterwards was left behind by the conversion.
    const std::filesystem::path temp = scratch.path() / "tmp";
    std::filesystem::create_directory(temp);
    const engine_testing::ScopedEnv tmpdir("TMPDIR", temp.string());
    const Sources sources(scratch);
    // An assertion returns from the function at once, so no form is built with the token of a
    // picture that failed to load.
    ASSERT_TRUE(sources.bw.get() && sources.grey.get() && sources.palette.get() && sources.rgb.get() &&
                sources.green.get());

    pelkan_testing::Forms forms;
    const KorvatHandle pages[] = {forms.create(), forms.create()};
    buildFirstPage(pages[0], sources);
    buildSecondPage(pages[1], sources);

    {
        const std::string what = "mode " + std::to_string(mode);
        const std::string pdf = scratch.file("content-" + std::to_string(mode) + ".pdf");
        ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(pages, 2, pdf.c_str(), mode), 1) << what;
        EXPECT_TRUE(std::filesystem::is_empty(temp)) << what << ": no temporary picture file stays";

        const engine_testing::PdfCheck check = engine_testing::checkPdf(pdf);
        EXPECT_THAT(check.findings, IsEmpty()) << what;
        EXPECT_EQ(check.pages, 2) << what;

        // Five pictures, each one object; the 1-bit one drawn twice on page
        // 1 and once on page 2.
        const auto images = listImages(pdf);
        // There are seven rows, three for the 1-bit picture and one for each of the other four;
        // the set reduces them to five objects.
        std::set<int> objects;
        std::map<std::string, int> byKind;
        for (const auto& [object, row] : images) {
            objects.insert(object);
            const std::string kind = row[1] + " " + row[2] + " " + row[3] + " " + row[4] + " " + row[5];
            ++byKind[kind];
        }
        EXPECT_EQ(objects.size(), 5u) << what;
        // Looking up a kind that never occurred gives 0, so the check fails with a readable count
        // instead of an exception.
        EXPECT_EQ(byKind["gray 1 1 image 120x80"], 3) << what;
        // The sum must be 4 and the rgb share 3, which leaves exactly one grey JPEG without a
        // check of its own.
        EXPECT_EQ(byKind["rgb 3 8 jpeg 120x80"] + byKind["gray 1 8 jpeg 120x80"], 4) << what;
        EXPECT_EQ(byKind["rgb 3 8 jpeg 120x80"], 3) << what << ": the palette, 24-bit and green pictures";

        if (mode == 0)
            return;
        const QImage first = renderWithMutool(pdf, 1, scratch);
        ASSERT_EQ(first.size(), QSize(2479, 3507)) << what;
        // x = 130 is 30 pixels into the picture, in its black half, and x = 200 is 100 pixels in,
        // in its white half. The two tops are PIC_BW and PIC_BW2.
        for (const int top : {100, 300}) {
            EXPECT_EQ(first.pixel(130, top + 40), qRgb(0, 0, 0)) << what << ": 1-bit black is black";
            EXPECT_EQ(first.pixel(200, top + 40), qRgb(255, 255, 255)) << what;
        }
        expectNear(meanInside(first, 400, 100), {96, 96, 96}, 8, what + ": grey");
        expectNear(meanInside(first, 700, 100), {200, 40, 40}, 12, what + ": colour palette");
        expectNear(meanInside(first, 1000, 100), {30, 120, 200}, 12, what + ": 24-bit");
        for (int i = 0; i < 6; ++i)
            expectFillAndHatchInside(first, hatchBox(i), what + ", hatch " + std::to_string(i));

        const QImage second = renderWithMutool(pdf, 2, scratch);
        ASSERT_EQ(second.size(), QSize(2479, 3507)) << what;
        // If pictures were remembered by atom ID, page 1's black and white picture would appear
        // here instead of the green one.
        expectNear(meanInside(second, 100, 100), {20, 160, 60}, 12, what + ": page 2's own PIC_BW");
        EXPECT_EQ(second.pixel(430, 140), qRgb(0, 0, 0)) << what << ": page 1's picture again";
        EXPECT_EQ(second.pixel(500, 140), qRgb(255, 255, 255)) << what;
    }
}

TEST(PageContent, EveryKindConvertsCleanInMode0)
{
    convertAndCheck(0);
}

TEST(PageContent, EveryKindConvertsCleanAndRendersAsDrawnInMode1)
{
    convertAndCheck(1);
}

} // namespace
