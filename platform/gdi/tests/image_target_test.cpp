// Pixel probes on pages painted through the image target at 300 dpi.

#include "gdi/targets.h"
#include "probe_page.h"
#include "win/muldiv.h"

#include "engine_testing/scratch_dir.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace gdi_test;

// Paints one page through a fresh image context and returns it.
QImage paintPage(const std::function<void(CDC&)>& draw, const std::string& pathPrefix = {})
{
    QImage page;
    gdi::ImageTargetOptions options;
    options.pathPrefix = pathPrefix;
    options.onPage = [&](int, const QImage& image) { page = image.copy(); };
    std::unique_ptr<CDC> dc = gdi::CreateImageDC(options);
    EXPECT_TRUE(dc);
    if (!dc)
        return page;
    const DOCINFOA info{.lpszDocName = "\xD4\xEE\xF0\xEC\xE0 0"};
    EXPECT_GT(dc->StartDoc(&info), 0);
    EXPECT_GT(dc->StartPage(), 0);
    draw(*dc);
    EXPECT_GT(dc->EndPage(), 0);
    EXPECT_GT(dc->EndDoc(), 0);
    return page;
}

TEST(ImageTarget, ReportsA4At300Dpi)
{
    std::unique_ptr<CDC> dc = gdi::CreateImageDC({});
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 300);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 2480);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 3508);
}

TEST(ImageTarget, ProbePageHasEveryPrimitiveInPlace)
{
    checkProbePage(paintPage(drawProbePage), 0);
}

} // namespace

namespace {

using namespace gdi_test;

QRgb at(const QImage& page, int x, int y) { return page.pixel(x, y) & 0xFFFFFF; }

TEST(ImageTarget, TextFromWindows1251BytesIsTheCyrillicWordInTheSerifTwin)
{
    const QImage page = paintPage(drawProbePage);

    // The same word drawn straight by Qt, in the face fontconfig stands in
    // for "Times New Roman", at the cell top GDI uses.
    QImage reference(page.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPixelSize(50);
    serif.setKerning(false);
    serif.setHintingPreference(QFont::PreferNoHinting);
    QPainter painter(&reference);
    painter.setFont(serif);
    painter.drawText(QPointF(kTextRect.left, kTextRect.top + std::lround(QFontMetricsF(serif).ascent())),
                     QString::fromUtf8("Проба"));
    painter.end();

    const QRect area(350, 50, 600, 200);
    EXPECT_EQ(inkBox(page, area), inkBox(reference, area));
}

TEST(ImageTarget, RectangleTakesTheSelectedPenAndBrush)
{
    const QImage page = paintPage([](CDC& dc) {
        HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 0, 0));
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        HPEN oldPen = dc.SelectObject(wide);
        HBRUSH oldBrush = dc.SelectObject(grey);
        dc.Rectangle(400, 400, 500, 500);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        DeleteObject(wide);
        DeleteObject(grey);
    });
    // A 4-unit pen is centred on the outermost pixels, 400 and 499: 398..401 and 497..500.
    for (int x : {397, 398, 401, 402, 496, 497, 500, 501})
        EXPECT_EQ(isBlack(page, x, 450), (x >= 398 && x <= 401) || (x >= 497 && x <= 500)) << x;
    for (int y : {397, 398, 401, 402, 496, 497, 500, 501})
        EXPECT_EQ(isBlack(page, 450, y), (y >= 398 && y <= 401) || (y >= 497 && y <= 500)) << y;
    EXPECT_EQ(at(page, 450, 450), 0x808080u);
    EXPECT_EQ(at(page, 402, 402), 0x808080u);
}

TEST(ImageTarget, InvertingRasterOperationsActOnTheDestination)
{
    const QImage page = paintPage([](CDC& dc) {
        HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HPEN old = dc.SelectObject(red);
        dc.SetROP2(R2_XORPEN);
        for (int pass = 0; pass < 2; ++pass) {
            dc.MoveTo(100, 100);
            dc.LineTo(200, 100);
        }
        dc.MoveTo(100, 110);
        dc.LineTo(200, 110);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(100, 120);
        dc.LineTo(200, 120);
        dc.SelectObject(old);
        DeleteObject(red);
    });
    EXPECT_EQ(at(page, 150, 100), 0xFFFFFFu);  // XOR twice: untouched
    EXPECT_EQ(at(page, 150, 110), 0x00FFFFu);  // white XOR red
    EXPECT_EQ(at(page, 150, 120), 0x000000u);  // NOT white
}

TEST(ImageTarget, OpaqueBackgroundWhitensTheTextCell)
{
    const QImage page = paintPage([](CDC& dc) {
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        const RECT ground{0, 0, 1000, 400};
        dc.FillRect(&ground, grey);
        DeleteObject(grey);
        const LOGFONTA logFont = timesFont(-50);
        HFONT font = CreateFontIndirect(&logFont);
        HFONT old = dc.SelectObject(font);
        RECT opaque{100, 100, 600, 200};
        dc.DrawText("iii", -1, &opaque, DT_SINGLELINE | DT_NOCLIP);  // a new context paints opaque
        dc.SetBkMode(TRANSPARENT);
        RECT transparent{100, 250, 600, 350};
        dc.DrawText("iii", -1, &transparent, DT_SINGLELINE | DT_NOCLIP);
        dc.SelectObject(old);
        DeleteObject(font);
    });
    EXPECT_EQ(at(page, 101, 101), 0xFFFFFFu);
    EXPECT_EQ(at(page, 101, 251), 0x808080u);
    EXPECT_EQ(at(page, 90, 101), 0x808080u);
}

TEST(ImageTarget, AlignmentPlacesTheInk)
{
    const RECT centred{100, 100, 1100, 300};
    const RECT right{100, 400, 1100, 600};
    const RECT wrapped{100, 700, 350, 1000};
    const QImage page = paintPage([&](CDC& dc) {
        const LOGFONTA logFont = timesFont(-50);
        HFONT font = CreateFontIndirect(&logFont);
        HFONT old = dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        RECT rect = centred;
        dc.DrawText("HHHH", -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        rect = right;
        dc.DrawText("HHHH", -1, &rect, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
        rect = wrapped;
        dc.DrawText("HHHH HHHH", -1, &rect, DT_WORDBREAK);
        dc.SelectObject(old);
        DeleteObject(font);
    });
    // "H" has small, equal side bearings and sits on the baseline.
    const QRect centredInk = inkBox(page, QRect(0, 0, 1200, 350));
    EXPECT_NEAR(centredInk.center().x(), 600, 3);
    EXPECT_NEAR(centredInk.center().y(), 200, 8);
    const QRect rightInk = inkBox(page, QRect(0, 350, 1200, 300));
    EXPECT_NEAR(rightInk.right(), 1099, 6);
    EXPECT_LT(rightInk.bottom(), 600);
    EXPECT_GT(rightInk.bottom(), 580);
    // Two words of about 145 pixels do not share a 250-pixel line.
    const QRect wrappedInk = inkBox(page, QRect(0, 650, 1200, 400));
    EXPECT_LT(wrappedInk.right(), 350);
    EXPECT_GT(wrappedInk.height(), 80);
}

TEST(ImageTarget, ViewportOriginShiftsEverything)
{
    const QImage page = paintPage([](CDC& dc) {
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        dc.SetViewportOrg(100, 200);
        const RECT rect{0, 0, 10, 10};
        dc.FillRect(&rect, black);
        const PackedDib dib = quarterMonoDib();
        dc.SetDIBitsToDevice(20, 0, 16, 16, 0, 0, 0, 16, dib.bits(), dib.info(), DIB_RGB_COLORS);
        DeleteObject(black);
    });
    EXPECT_EQ(countBlack(page, QRect(0, 0, 400, 400)), 100 + 64);
    EXPECT_TRUE(isBlack(page, 100, 200) && isBlack(page, 109, 209) && isWhite(page, 110, 210));
    EXPECT_TRUE(isBlack(page, 120, 200) && isBlack(page, 127, 207) && isWhite(page, 128, 200));
}

TEST(ImageTarget, PatBltPaintsWithTheSelectedBrush)
{
    const QImage page = paintPage([](CDC& dc) {
        HBRUSH grey = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
        HBRUSH old = dc.SelectObject(grey);
        EXPECT_TRUE(dc.PatBlt(100, 100, 50, 4, PATCOPY));
        EXPECT_TRUE(dc.PatBlt(100, 200, -50, 4, BLACKNESS));
        EXPECT_FALSE(dc.PatBlt(100, 300, 50, 4, 0x005A0049 /* PATINVERT */));
        dc.SelectObject(old);
        DeleteObject(grey);
    });
    EXPECT_EQ(at(page, 100, 100), 0xF0F0F0u);
    EXPECT_EQ(at(page, 149, 103), 0xF0F0F0u);
    EXPECT_EQ(at(page, 150, 103), 0xFFFFFFu);
    EXPECT_EQ(at(page, 100, 104), 0xFFFFFFu);
    EXPECT_EQ(countBlack(page, QRect(0, 190, 300, 20)), 50 * 4);
    EXPECT_TRUE(isBlack(page, 50, 200) && isBlack(page, 99, 203));
}

// Each depth as a 2 x 2 picture; the probes read its four pixels painted 1:1.
struct DepthCase {
    const char* name;
    PackedDib dib;
};

std::vector<DepthCase> depthCases()
{
    const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
    // Rows in memory order; bottom-up unless the height is negative.
    return {
        {"4-bit bottom-up", makeDib(2, 2, 4, {red, green, blue, white}, {0x23, 0, 0, 0, 0x01, 0, 0, 0}, 4)},
        {"8-bit top-down", makeDib(2, -2, 8, {red, green, blue, white}, {0, 1, 0, 0, 2, 3, 0, 0}, 4)},
        {"24-bit bottom-up",
         makeDib(2, 2, 24, {}, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0})},
        {"32-bit top-down", makeDib(2, -2, 32, {}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0})},
        {"16-bit bottom-up", makeDib(2, 2, 16, {}, {0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03})},
    };
}

TEST(ImageTarget, BitmapsOfEveryDepthKeepTheirColoursAndRowOrder)
{
    const std::vector<DepthCase> cases = depthCases();
    const QImage page = paintPage([&](CDC& dc) {
        int x = 100;
        for (const DepthCase& c : cases) {
            EXPECT_EQ(dc.SetDIBitsToDevice(x, 100, 2, 2, 0, 0, 0, 2, c.dib.bits(), c.dib.info(), DIB_RGB_COLORS), 2)
                << c.name;
            x += 10;
        }
    });
    int x = 100;
    for (const DepthCase& c : cases) {
        EXPECT_EQ(at(page, x, 100), 0xFF0000u) << c.name;
        EXPECT_EQ(at(page, x + 1, 100), 0x00FF00u) << c.name;
        EXPECT_EQ(at(page, x, 101), 0x0000FFu) << c.name;
        EXPECT_EQ(at(page, x + 1, 101), 0xFFFFFFu) << c.name;
        x += 10;
    }
}

// A bottom-up picture painted 1:1 goes through in bands of rows: every row
// must land in its place across the bands' seams, for a part of the picture
// too, at a depth kept as it is and at one Qt is handed converted.
TEST(ImageTarget, TallBottomUpBitmapsPaintedOneToOneKeepEveryRow)
{
    constexpr int kWidth = 7, kHeight = 300;
    const auto colourAt = [](int x, int y) -> uint32_t { return uint32_t(x * 30) << 16 | (y % 256) << 8 | (y / 256 * 100 + 7); };
    const auto greyAt = [](int x, int y) -> uint32_t { return (x * 11 + y) % 256 * 0x010101u; };
    std::vector<uint8_t> colourRows, greyRows;
    std::vector<uint32_t> greys;
    for (uint32_t i = 0; i < 256; ++i)
        greys.push_back(i * 0x010101u);
    for (int memoryRow = 0; memoryRow < kHeight; ++memoryRow) {
        const int y = kHeight - 1 - memoryRow;
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t rgb = colourAt(x, y);
            colourRows.insert(colourRows.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)});
            greyRows.push_back(uint8_t(greyAt(x, y)));
        }
        colourRows.resize(colourRows.size() + 3); // rows of 21 bytes padded to 24
        greyRows.push_back(0);                    // rows of 7 bytes padded to 8
    }
    const PackedDib colour = makeDib(kWidth, kHeight, 24, {}, colourRows);
    const PackedDib grey = makeDib(kWidth, kHeight, 8, greys, greyRows);

    const QImage page = paintPage([&](CDC& dc) {
        EXPECT_EQ(dc.SetDIBitsToDevice(100, 50, kWidth, kHeight, 0, 0, 0, kHeight, colour.bits(), colour.info(),
                                       DIB_RGB_COLORS),
                  kHeight);
        EXPECT_EQ(dc.SetDIBitsToDevice(200, 50, kWidth, kHeight, 0, 0, 0, kHeight, grey.bits(), grey.info(),
                                       DIB_RGB_COLORS),
                  kHeight);
        // Rows 10 to 289 from the top and columns 1 to 5; a bottom-up source counts from its bottom.
        EXPECT_EQ(dc.StretchDIBits(300, 60, 5, 280, 1, 10, 5, 280, colour.bits(), colour.info(), DIB_RGB_COLORS,
                                   SRCCOPY),
                  280);
    });
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(at(page, 100 + x, 50 + y), colourAt(x, y)) << x << "," << y;
            ASSERT_EQ(at(page, 200 + x, 50 + y), greyAt(x, y)) << x << "," << y;
        }
    for (int y = 10; y < 290; ++y)
        for (int x = 1; x < 6; ++x)
            ASSERT_EQ(at(page, 299 + x, 50 + y), colourAt(x, y)) << x << "," << y;
    EXPECT_EQ(at(page, 299, 60), 0xFFFFFFu);
    EXPECT_EQ(at(page, 300, 59), 0xFFFFFFu);
    EXPECT_EQ(at(page, 300, 340), 0xFFFFFFu);
}

TEST(ImageTarget, CoreHeaderBitmapsReadThreeByteColours)
{
    std::vector<uint8_t> bytes;
    put32(bytes, 12);
    put16(bytes, 2);
    put16(bytes, 1);
    put16(bytes, 1);
    put16(bytes, 1);
    bytes.insert(bytes.end(), {0xFF, 0x00, 0x00, /* blue */ 0x00, 0xFF, 0x00 /* green */});
    const size_t bitsAt = bytes.size();
    bytes.insert(bytes.end(), {0x40, 0, 0, 0});  // pixel 0 blue, pixel 1 green
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data());
    const QImage page = paintPage([&](CDC& dc) {
        EXPECT_EQ(dc.SetDIBitsToDevice(100, 100, 2, 1, 0, 0, 0, 1, bytes.data() + bitsAt, info, DIB_RGB_COLORS), 1);
    });
    EXPECT_EQ(at(page, 100, 100), 0x0000FFu);
    EXPECT_EQ(at(page, 101, 100), 0x00FF00u);
}

TEST(ImageTarget, SourceRectanglesCountFromTheBitmapOrigin)
{
    const PackedDib dib = quarterMonoDib();
    const QImage page = paintPage([&](CDC& dc) {
        // Bottom-up: y 8 from the bottom is the top half; its left half is the black quarter.
        EXPECT_EQ(dc.SetDIBitsToDevice(100, 100, 8, 8, 0, 8, 0, 16, dib.bits(), dib.info(), DIB_RGB_COLORS), 16);
        EXPECT_EQ(dc.StretchDIBits(200, 100, 16, 16, 0, 8, 8, 8, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 8);
        // Scan lines 8 to 15 of a bottom-up bitmap are its top half: only it is painted.
        const auto* topHalf = static_cast<const uint8_t*>(dib.bits()) + 8 * 4;
        EXPECT_EQ(dc.SetDIBitsToDevice(300, 100, 16, 16, 0, 0, 8, 8, topHalf, dib.info(), DIB_RGB_COLORS), 8);
        // A negative destination width mirrors: the black quarter moves right.
        EXPECT_EQ(dc.StretchDIBits(416, 100, -16, 16, 0, 0, 16, 16, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 16);
        // A negative destination height mirrors the rows: the black quarter moves down.
        EXPECT_EQ(dc.StretchDIBits(500, 116, 16, -16, 0, 0, 16, 16, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 16);
    });
    EXPECT_EQ(countBlack(page, QRect(90, 90, 30, 30)), 64);
    EXPECT_EQ(countBlack(page, QRect(190, 90, 30, 30)), 256);
    EXPECT_EQ(countBlack(page, QRect(290, 90, 30, 30)), 64);
    EXPECT_TRUE(isBlack(page, 300, 100) && isWhite(page, 308, 100));
    EXPECT_EQ(countBlack(page, QRect(390, 90, 40, 30)), 64);
    EXPECT_TRUE(isBlack(page, 415, 100) && isBlack(page, 408, 107) && isWhite(page, 407, 100));
    EXPECT_EQ(countBlack(page, QRect(490, 90, 40, 40)), 64);
    EXPECT_TRUE(isBlack(page, 500, 115) && isBlack(page, 507, 108) && isWhite(page, 500, 107) && isWhite(page, 508, 115));
}

TEST(ImageTarget, UnsupportedBitmapCallsPaintNothing)
{
    const PackedDib dib = quarterMonoDib();
    PackedDib rle = dib;
    rle.bytes[16] = 1;  // BI_RLE8
    const QImage page = paintPage([&](CDC& dc) {
        EXPECT_EQ(dc.SetDIBitsToDevice(100, 100, 16, 16, 0, 0, 0, 16, dib.bits(), dib.info(), DIB_PAL_COLORS), 0);
        EXPECT_EQ(dc.SetDIBitsToDevice(100, 100, 16, 16, 0, 0, 0, 16, rle.bits(), rle.info(), DIB_RGB_COLORS), 0);
        EXPECT_EQ(dc.StretchDIBits(100, 100, 16, 16, 0, 0, 16, 16, dib.bits(), dib.info(), DIB_RGB_COLORS, 0x00EE0086), 0);
        EXPECT_EQ(dc.StretchDIBits(100, 100, 16, 16, 0, 0, 16, 16, nullptr, dib.info(), DIB_RGB_COLORS, SRCCOPY), 0);
        EXPECT_EQ(dc.SetDIBitsToDevice(100, 100, 16, 16, 0, 0, 0, 16, dib.bits(), nullptr, DIB_RGB_COLORS), 0);
    });
    EXPECT_EQ(countBlack(page, QRect(0, 0, 300, 300)), 0);
}

TEST(ImageTarget, EachPageBecomesAPngAt300Dpi)
{
    engine_testing::ScratchDir scratch;
    const std::string prefix = scratch.file("page");
    {
        gdi::ImageTargetOptions options;
        options.pathPrefix = prefix;
        std::unique_ptr<CDC> dc = gdi::CreateImageDC(options);
        ASSERT_TRUE(dc);
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        const DOCINFOA info{.lpszDocName = "doc"};
        ASSERT_GT(dc->StartDoc(&info), 0);
        for (int page = 1; page <= 2; ++page) {
            ASSERT_GT(dc->StartPage(), 0);
            const RECT mark{0, 0, 10 * page, 10};
            dc->FillRect(&mark, black);
            EXPECT_GT(dc->EndPage(), 0);
        }
        EXPECT_GT(dc->EndDoc(), 0);
        DeleteObject(black);
    }
    for (int page = 1; page <= 2; ++page) {
        const QImage image(QString::fromStdString(prefix + "-" + std::to_string(page) + ".png"));
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_EQ(image.size(), QSize(2480, 3508));
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300.0, 0.5);
        EXPECT_EQ(countBlack(image, QRect(0, 0, 40, 20)), 100 * page);
    }
    EXPECT_FALSE(std::filesystem::exists(prefix + "-3.png"));
}

TEST(ImageTarget, EndPageFailsWhenThePngCannotBeWritten)
{
    engine_testing::ScratchDir scratch;
    gdi::ImageTargetOptions options;
    options.pathPrefix = scratch.file("missing-folder/page");
    std::unique_ptr<CDC> dc = gdi::CreateImageDC(options);
    ASSERT_TRUE(dc);
    const DOCINFOA info{.lpszDocName = "doc"};
    ASSERT_GT(dc->StartDoc(&info), 0);
    ASSERT_GT(dc->StartPage(), 0);
    EXPECT_LE(dc->EndPage(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

// Where each glyph of one line begins: a column with ink after a column
// without.
std::vector<int> glyphStarts(const QImage& page)
{
    std::vector<int> starts;
    bool inked = false;
    for (int x = 0; x < page.width(); ++x) {
        bool column = false;
        for (int y = 0; y < page.height() && !column; ++y)
            column = qGray(page.pixel(x, y)) < 128;
        if (column && !inked)
            starts.push_back(x);
        inked = column;
    }
    return starts;
}

// Character spacing is in device pixels at every resolution: each character
// of a line stands at the one before plus its advance plus the spacing. The
// pages are written as PNG files and measured as read back.
TEST(ImageTarget, CharacterExtraMovesEachCharacterByThatManyDevicePixels)
{
    constexpr int kCount = 8;
    const std::string line(kCount, '\xCD'); // Cyrillic capital EN in Windows-1251
    for (const int dpi : {96, 300, 600}) {
        engine_testing::ScratchDir scratch;
        // 20 pt of the sans face: wide enough apart for a narrowing to show.
        LOGFONTA logFont = timesFont(-MulDiv(20, dpi, 72));
        std::strcpy(logFont.lfFaceName, "Arial");
        QFont face(QStringLiteral("Arial"));
        face.setPixelSize(-logFont.lfHeight);
        face.setKerning(false);
        face.setHintingPreference(QFont::PreferNoHinting);
        const double advance = QFontMetricsF(face).horizontalAdvance(QChar(0x041D));

        for (const int extra : {0, 3, 10, -2}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, extra " << extra);
            const std::string prefix = scratch.file("line" + std::to_string(extra + 10));
            gdi::ImageTargetOptions options;
            options.dpi = dpi;
            options.pageWidthMm = 80;
            options.pageHeightMm = 12;
            options.pathPrefix = prefix;
            std::unique_ptr<CDC> dc = gdi::CreateImageDC(options);
            ASSERT_TRUE(dc);
            const DOCINFOA info{.lpszDocName = "doc"};
            ASSERT_GT(dc->StartDoc(&info), 0);
            ASSERT_GT(dc->StartPage(), 0);
            HFONT font = CreateFontIndirect(&logFont);
            HFONT old = dc->SelectObject(font);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextCharacterExtra(extra);
            RECT measured{dpi / 10, 0, dpi / 10, 0};
            dc->DrawText(line.c_str(), kCount, &measured, DT_SINGLELINE | DT_NOCLIP | DT_CALCRECT);
            RECT box{dpi / 10, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
            dc->DrawText(line.c_str(), kCount, &box, DT_SINGLELINE | DT_NOCLIP);
            dc->SelectObject(old);
            DeleteObject(font);
            ASSERT_GT(dc->EndPage(), 0);
            ASSERT_GT(dc->EndDoc(), 0);

            const QImage page(QString::fromStdString(prefix + "-1.png"));
            ASSERT_FALSE(page.isNull());
            const std::vector<int> starts = glyphStarts(page);
            ASSERT_EQ(starts.size(), std::size_t{kCount});
            for (int i = 1; i < kCount; ++i)
                EXPECT_NEAR(starts[i] - starts[i - 1], advance + extra, 1.0) << "after character " << i;
            EXPECT_NEAR(starts.back() - starts.front(), (kCount - 1) * (advance + extra), 1.0)
                << "no drift along the line";
            EXPECT_NEAR(measured.right - measured.left, kCount * (advance + extra), 1.0)
                << "the measure and the print agree";
        }
    }
}

TEST(ImageTarget, RefusesPagesItCannotHold)
{
    for (const auto& [dpi, width] : std::vector<std::pair<int, double>>{{0, 210}, {300, 0}, {2400, 1000}, {-5, 210}}) {
        gdi::ImageTargetOptions options;
        options.dpi = dpi;
        options.pageWidthMm = width;
        EXPECT_FALSE(gdi::CreateImageDC(options)) << dpi << " " << width;
    }
}

} // namespace
