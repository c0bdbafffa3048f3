// The PDF target, checked through poppler: the probe page rendered back at
// 300 dpi must show every primitive where the image target puts it.

#include "gdi/targets.h"
#include "probe_page.h"
#include "test_bitmaps.h"

#include "engine_testing/poppler.h"
#include "engine_testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

using namespace engine_testing;
using namespace gdi_test;

constexpr char kDocName[] = "\xD4\xEE\xF0\xEC\xE0 0";  // "Форма 0"

std::unique_ptr<CDC> startPdf(const std::string& path)
{
    std::unique_ptr<CDC> dc = gdi::CreatePdfDC({.path = path});
    const DOCINFOA info{.lpszDocName = kDocName};
    if (dc && dc->StartDoc(&info) <= 0)
        return nullptr;
    return dc;
}

TEST(PdfTarget, ProbePageRendersWithEveryPrimitiveInPlace)
{
    const std::optional<std::string> pdftoppm = findTool("pdftoppm");
    ASSERT_TRUE(pdftoppm) << "pdftoppm (poppler-utils) is not installed";
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("probe.pdf");
    std::unique_ptr<CDC> dc = startPdf(path);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 2480);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 300);
    ASSERT_GT(dc->StartPage(), 0);
    drawProbePage(*dc);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    checkProbePage(renderPdfPage(*pdftoppm, path, 1, scratch), 1);
}

TEST(PdfTarget, EachStartPageIsAPageAndTheNameIsTheTitle)
{
    const std::optional<std::string> pdftoppm = findTool("pdftoppm");
    const std::optional<std::string> pdfinfo = findTool("pdfinfo");
    ASSERT_TRUE(pdftoppm && pdfinfo) << "pdftoppm or pdfinfo (poppler-utils) is not installed";
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("pages.pdf");
    std::unique_ptr<CDC> dc = startPdf(path);
    ASSERT_TRUE(dc);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(dc->StartPage(), 0);
        const RECT mark{100, 100 * page, 200, 100 * page + 50};
        dc->FillRect(&mark, black);
        ASSERT_GT(dc->EndPage(), 0);
    }
    ASSERT_GT(dc->EndDoc(), 0);
    DeleteObject(black);

    const ToolRun info = runTool({*pdfinfo, path});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("\nPages: +3\n"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("^Title: +Форма 0\n"))) << info.out;
    for (int page = 1; page <= 3; ++page) {
        const QImage image = renderPdfPage(*pdftoppm, path, page, scratch);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(isBlack(image, 150, 100 * page + 25)) << page;
        EXPECT_TRUE(isWhite(image, 150, 100 * (page % 3 + 1) + 25)) << page;
    }
}

// Colour pictures go into the file without loss: the picture poppler takes
// out of the page is the bitmap, pixel for pixel, edges included.
TEST(PdfTarget, ColourBitmapsAreStoredLosslessly)
{
    const std::optional<std::string> pdfimages = findTool("pdfimages");
    ASSERT_TRUE(pdfimages) << "pdfimages (poppler-utils) is not installed";
    constexpr int kSide = 32;
    const auto colourAt = [](int x, int y) -> uint32_t {
        static const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x102030};
        return colours[(x / 4 + 3 * (y / 4)) % 7];
    };
    std::vector<uint8_t> rows;
    for (int memoryRow = 0; memoryRow < kSide; ++memoryRow)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t rgb = colourAt(x, kSide - 1 - memoryRow);
            rows.insert(rows.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)});
        }
    const PackedDib dib = makeDib(kSide, kSide, 24, {}, rows);

    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("picture.pdf");
    std::unique_ptr<CDC> dc = startPdf(path);
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartPage(), 0);
    ASSERT_EQ(dc->StretchDIBits(300, 200, kSide, kSide, 0, 0, kSide, kSide, dib.bits(), dib.info(),
                                DIB_RGB_COLORS, SRCCOPY),
              kSide);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    const ToolRun list = runTool({*pdfimages, "-list", path});
    ASSERT_EQ(list.status, 0) << list.err;
    // "image" is a deflated or plain stream; JPEG would say "jpeg".
    EXPECT_TRUE(std::regex_search(list.out, std::regex(R"(\n\s*1\s+0\s+image\s+32\s+32\s+rgb\s+3\s+8\s+image\s)")))
        << list.out;

    const std::string prefix = scratch.file("taken");
    const ToolRun taking = runTool({*pdfimages, "-png", path, prefix});
    ASSERT_EQ(taking.status, 0) << taking.err;
    const QImage taken(QString::fromStdString(prefix + "-000.png"));
    ASSERT_EQ(taken.size(), QSize(kSide, kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(taken.pixel(x, y) & 0xFFFFFF, colourAt(x, y)) << x << "," << y;
}

TEST(PdfTarget, TheFileIsReplacedOnlyByAFinishedDocument)
{
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("kept.pdf");
    engine_testing::writeBytes(path, {'o', 'l', 'd'});

    std::unique_ptr<CDC> dc = startPdf(path);
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartPage(), 0);
    dc->Rectangle(10, 10, 100, 100);
    ASSERT_GT(dc->EndPage(), 0);
    EXPECT_EQ(engine_testing::readBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    dc.reset();  // abandoned before EndDoc
    EXPECT_EQ(engine_testing::readBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));

    dc = startPdf(path);
    ASSERT_TRUE(dc);
    EXPECT_LE(dc->EndDoc(), 0);  // no page: nothing written
    EXPECT_EQ(engine_testing::readBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));

    dc = startPdf(path);
    ASSERT_GT(dc->StartPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    const std::vector<unsigned char> written = engine_testing::readBytes(path);
    ASSERT_GT(written.size(), 5u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 5), "%PDF-");
    // Only the document itself is left in the folder: no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
}

TEST(PdfTarget, AnUnwritableFolderFailsStartDoc)
{
    engine_testing::ScratchDir scratch;
    std::unique_ptr<CDC> dc = gdi::CreatePdfDC({.path = scratch.file("missing/x.pdf")});
    ASSERT_TRUE(dc);
    const DOCINFOA info{.lpszDocName = "x"};
    EXPECT_LE(dc->StartDoc(&info), 0);
    EXPECT_FALSE(gdi::CreatePdfDC({.path = ""}));
}

} // namespace
