// Memory contexts, bitmap objects and StretchBlt: what the log records, what
// SetDIBits makes of a DIB, and the pixels a stretch paints on a page image.

#include "gdi/recording.h"
#include "gdi/targets.h"

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<uint8_t> BitsOf(HBITMAP bitmap)
{
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    std::vector<uint8_t> bits(size_t(info.bmWidthBytes) * size_t(info.bmHeight));
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    return bits;
}

TEST(MemoryContext, LogsIntoItsDevicesLogAndHoldsOneBitmapAtATime)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    std::unique_ptr<CDC> memory = dc->CreateCompatibleDC();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->GetDeviceCaps(BITSPIXEL), 24);
    HBITMAP bitmap = dc->CreateCompatibleBitmap(3, 2);
    ASSERT_NE(bitmap, nullptr);

    // Only a memory context takes a bitmap, and only one context at a time.
    EXPECT_EQ(dc->SelectObject(bitmap), nullptr);
    EXPECT_EQ(memory->SelectObject(bitmap), gdi::StockBitmap());
    std::unique_ptr<CDC> other = dc->CreateCompatibleDC();
    EXPECT_EQ(other->SelectObject(bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_THAT(log.lines(),
                ElementsAre("CreateCompatibleDC -> 1", "CreateCompatibleBitmap 3 2 -> bitmap 3 2 24",
                            "SelectObject invalid -> null", "mem.SelectObject bitmap 3 2 24 -> bitmap 1 1 1",
                            "CreateCompatibleDC -> 1", "mem.SelectObject invalid -> null"));

    // A context that goes away lets go of its bitmap.
    memory.reset();
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(MemoryContext, SetDIBitsConvertsToTheBitmapsPixels)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log);
    // Four palette entries: black, red, green, white.
    std::vector<uint8_t> record(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(record.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 4;
    const PALETTEENTRY entries[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(logical->palPalEntry, entries, sizeof entries);
    HPALETTE palette = CreatePalette(logical);
    HPALETTE previous = dc->SelectPalette(palette, FALSE);

    struct Info8 {
        BITMAPINFOHEADER header;
        WORD indices[256];
    } info8{};
    info8.header = {40, 3, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i)
        info8.indices[i] = WORD(i);
    // Bottom-up: the first row in memory is the bottom one. Index 9 lies past
    // the palette.
    const uint8_t rows8[8] = {3, 0, 9, 0, /**/ 1, 2, 3, 0};
    HBITMAP colour = dc->CreateCompatibleBitmap(3, 2);
    EXPECT_EQ(dc->SetDIBits(colour, 0, 2, rows8, reinterpret_cast<BITMAPINFO*>(&info8), DIB_PAL_COLORS), 2);
    EXPECT_THAT(BitsOf(colour), ElementsAreArray({0, 0, 255, 0, 255, 0, 255, 255, 255, 0,  // red, green, white
                                                  255, 255, 255, 0, 0, 0, 0, 0, 0, 0}));     // white, black, black

    // A monochrome bitmap takes 16-bit indices as its own two colours.
    struct Info1 {
        BITMAPINFOHEADER header;
        WORD indices[2];
    } info1{{40, 10, -1, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {1, 0}};
    const uint8_t row1[4] = {0b10110000, 0b01000000, 0, 0};
    HBITMAP mono = CreateBitmap(10, 1, 1, 1, nullptr);
    EXPECT_EQ(dc->SetDIBits(mono, 0, 1, row1, reinterpret_cast<BITMAPINFO*>(&info1), DIB_PAL_COLORS), 1);
    EXPECT_THAT(BitsOf(mono), ElementsAre(0b01001111, 0b10000000));

    // Colours become bits by brightness; true colours have no indices.
    BITMAPINFO info24{{40, 3, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
    const uint8_t row24[12] = {200, 200, 200, 0, 0, 250, 128, 128, 128};
    EXPECT_EQ(dc->SetDIBits(mono, 0, 1, row24, &info24, DIB_RGB_COLORS), 1);
    EXPECT_EQ(BitsOf(mono)[0] & 0xE0, 0b10100000);
    EXPECT_EQ(dc->SetDIBits(mono, 0, 1, row24, &info24, DIB_PAL_COLORS), 0);

    // SetBitmapBits copies no more than the bitmap holds.
    const uint8_t many[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(SetBitmapBits(mono, sizeof many, many), 2);
    EXPECT_THAT(BitsOf(mono), ElementsAre(1, 2));

    dc->SelectPalette(previous, FALSE);
    for (HGDIOBJ object : {HGDIOBJ(palette), HGDIOBJ(colour), HGDIOBJ(mono)})
        EXPECT_TRUE(DeleteObject(object));
}

// A page image of a 100-dpi context, painted by `paint`.
template <typename Paint>
QImage PaintPage(Paint&& paint)
{
    QImage page;
    gdi::ImageTargetOptions options;
    options.dpi = 100;
    options.pageWidthMm = 20;
    options.pageHeightMm = 20;
    options.onPage = [&](int, const QImage& done) { page = done.convertToFormat(QImage::Format_RGB32); };
    auto dc = gdi::CreateImageDC(options);
    DOCINFOA doc{.lpszDocName = "stretch"};
    EXPECT_GT(dc->StartDoc(&doc), 0);
    EXPECT_GT(dc->StartPage(), 0);
    paint(*dc);
    EXPECT_GT(dc->EndPage(), 0);
    EXPECT_GT(dc->EndDoc(), 0);
    return page;
}

std::string Row(const QImage& page, int y, int x0, int n)
{
    std::string out;
    for (int x = x0; x < x0 + n; ++x)
        out += page.pixel(x, y) == qRgb(255, 255, 255) ? 'W' : page.pixel(x, y) == qRgb(0, 0, 0) ? 'B' : '?';
    return out;
}

TEST(StretchBlt, ShrinkingCombinesAsTheStretchModeSays)
{
    // Rows WBBB and BWWW, halved in width.
    const uint8_t bits[4] = {0b10000000, 0, 0b01110000, 0};
    struct Case {
        int mode;
        DWORD rop;
        const char* row0;
        const char* row1;
    };
    for (const Case c : {Case{WHITEONBLACK, SRCCOPY, "WB", "WW"}, Case{BLACKONWHITE, SRCCOPY, "BB", "BW"},
                         Case{COLORONCOLOR, SRCCOPY, "BB", "WW"}, Case{WHITEONBLACK, NOTSRCCOPY, "BW", "BB"}}) {
        SCOPED_TRACE(c.mode);
        const QImage page = PaintPage([&](CDC& dc) {
            std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
            HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
            HBITMAP previous = memory->SelectObject(mono);
            dc.SetStretchBltMode(c.mode);
            dc.SetViewportOrg(3, 4);
            EXPECT_TRUE(dc.StretchBlt(7, 6, 2, 2, memory.get(), 0, 0, 4, 2, c.rop));
            memory->SelectObject(previous);
            DeleteObject(mono);
        });
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(Row(page, 10, 10, 2), c.row0);
        EXPECT_EQ(Row(page, 11, 10, 2), c.row1);
        EXPECT_EQ(Row(page, 10, 9, 1) + Row(page, 12, 10, 1), "WW") << "nothing around the destination";
    }
}

TEST(StretchBlt, EnlargingTakesTheNearestPixelAsQtDoes)
{
    // 5 x 3 distinct colours, stretched to 13 x 7 and partly off the page.
    QImage source(5, 3, QImage::Format_RGB32);
    std::vector<uint8_t> bgr(size_t(16) * 3, 0);  // 24-bit rows of 15 bytes, padded to 16
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t r = uint8_t(40 * x + 10), g = uint8_t(70 * y + 20), b = uint8_t(x * y * 9);
            source.setPixel(x, y, qRgb(r, g, b));
            uint8_t* p = bgr.data() + y * 16 + x * 3;
            p[0] = b, p[1] = g, p[2] = r;
        }
    const QImage page = PaintPage([&](CDC& dc) {
        std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
        HBITMAP colour = CreateBitmap(5, 3, 1, 24, bgr.data());
        HBITMAP previous = memory->SelectObject(colour);
        EXPECT_TRUE(dc.StretchBlt(2, 3, 13, 7, memory.get(), 0, 0, 5, 3, SRCCOPY));
        EXPECT_TRUE(dc.StretchBlt(-6, -4, 13, 7, memory.get(), 0, 0, 5, 3, SRCCOPY));
        memory->SelectObject(previous);
        DeleteObject(colour);
    });
    const QImage expected = source.scaled(13, 7, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int differing = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            differing += page.pixel(2 + x, 3 + y) != expected.pixel(x, y);
            if (x >= 6 && y >= 4)
                differing += page.pixel(x - 6, y - 4) != expected.pixel(x, y);
        }
    EXPECT_EQ(differing, 0);
}

TEST(StretchBlt, RefusesWhatItCannotRead)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    std::unique_ptr<CDC> memory = dc->CreateCompatibleDC();
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, nullptr);
    HBITMAP previous = memory->SelectObject(mono);
    log.clear();
    EXPECT_FALSE(dc->StretchBlt(0, 0, 4, 2, dc.get(), 0, 0, 4, 2, SRCCOPY));      // not a memory context
    EXPECT_FALSE(dc->StretchBlt(0, 0, 4, 2, memory.get(), 0, 0, 4, 2, PATCOPY));
    EXPECT_FALSE(dc->StretchBlt(0, 0, 4, 2, memory.get(), 1, 0, 4, 2, SRCCOPY));  // past the bitmap
    EXPECT_FALSE(dc->StretchBlt(0, 0, -4, 2, memory.get(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_TRUE(dc->StretchBlt(0, 0, 4, 2, memory.get(), 0, 0, 4, 2, NOTSRCCOPY));
    EXPECT_THAT(log.lines(),
                ElementsAre("StretchBlt 0 0 4 2 null 0 0 4 2 0xCC0020 -> 0",
                            "StretchBlt 0 0 4 2 bitmap 4 2 1 0 0 4 2 0xF00021 -> 0",
                            "StretchBlt 0 0 4 2 bitmap 4 2 1 1 0 4 2 0xCC0020 -> 0",
                            "StretchBlt 0 0 -4 2 bitmap 4 2 1 0 0 4 2 0xCC0020 -> 0",
                            "StretchBlt 0 0 4 2 bitmap 4 2 1 0 0 4 2 0x330008 -> 1"));
    memory->SelectObject(previous);
    EXPECT_TRUE(DeleteObject(mono));
}

} // namespace
