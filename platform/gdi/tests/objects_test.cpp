// GDI objects: life, selection and device-dependent bitmaps.

#include "gdi/recording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Objects, BitmapBitsComeBackAsGiven)
{
    // 16 x 2, one bit: two bytes a row, as a DDB file of 16 + 4 bytes holds it.
    uint8_t bits[4] = {0xA5, 0x0F, 0xFF, 0x00};
    BITMAP source{0, 16, 2, 2, 1, 1, bits};
    HBITMAP bitmap = CreateBitmapIndirect(&source);
    ASSERT_TRUE(bitmap);
    BITMAP info;
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmWidthBytes, 2);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    uint8_t back[8] = {};
    EXPECT_EQ(GetBitmapBits(bitmap, sizeof back, back), 4);
    EXPECT_EQ(std::memcmp(back, bits, 4), 0);
    EXPECT_EQ(GetBitmapBits(bitmap, 3, back), 3);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObject(bitmap, sizeof info, &info), 0);  // a freed handle is refused
}

TEST(Objects, WideSourceRowsArePackedToTwoBytes)
{
    // 12 x 2, one bit, handed over with 4-byte rows: kept as 2-byte rows.
    uint8_t bits[8] = {0x12, 0x30, 0xEE, 0xEE, 0x45, 0x60, 0xEE, 0xEE};
    BITMAP source{0, 12, 2, 4, 1, 1, bits};
    HBITMAP bitmap = CreateBitmapIndirect(&source);
    ASSERT_TRUE(bitmap);
    uint8_t back[4];
    ASSERT_EQ(GetBitmapBits(bitmap, 4, back), 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t>{0x12, 0x30, 0x45, 0x60}));
    DeleteObject(bitmap);
}

TEST(Objects, BadBitmapsAreRefused)
{
    const struct {
        const char* why;
        BITMAP bitmap;
    } cases[] = {
        {"no width", {0, 0, 2, 2, 1, 1, nullptr}},
        {"no height", {0, 16, 0, 2, 1, 1, nullptr}},
        {"two planes", {0, 16, 2, 2, 2, 1, nullptr}},
        {"three bits", {0, 16, 2, 6, 1, 3, nullptr}},
        {"rows too short", {0, 17, 2, 2, 1, 1, nullptr}},
        {"odd row length", {0, 8, 2, 3, 1, 1, nullptr}},
        {"too large", {0, 40000, 40000, 160000, 1, 32, nullptr}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(CreateBitmapIndirect(&c.bitmap)) << c.why;
    EXPECT_FALSE(CreateBitmapIndirect(nullptr));
}

TEST(Objects, ASelectedObjectOutlivesDeleteObject)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HBRUSH old = dc->SelectObject(brush);
    EXPECT_FALSE(DeleteObject(brush));  // still selected: refused, as GDI does
    dc->SelectObject(old);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));  // a second delete is refused, not a double free
    EXPECT_EQ(dc->SelectObject(brush), nullptr);  // a stale handle selects nothing
    EXPECT_EQ(dc->SelectObject(old), gdi::StockBrush());
}

TEST(Objects, DestroyingAContextReleasesItsSelections)
{
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    {
        gdi::CallLog log;
        std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log);
        dc->SelectObject(pen);
    }
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(Objects, StockObjectsAreNeverFreed)
{
    EXPECT_TRUE(DeleteObject(gdi::StockBrush()));
    EXPECT_TRUE(gdi::IsLiveObject(gdi::StockBrush(), GdiKind::Brush));
    EXPECT_EQ(gdi::StockBrush()->color, RGB(255, 255, 255));
    EXPECT_EQ(gdi::StockPen()->logPen.lopnColor, RGB(0, 0, 0));
    EXPECT_FALSE(gdi::IsLiveObject(gdi::StockBrush(), GdiKind::Pen));
}

TEST(Objects, CreationChecksItsInput)
{
    LOGPALETTE wrongVersion{0x200, 1, {{0, 0, 0, 0}}};
    LOGPALETTE empty{0x300, 0, {{0, 0, 0, 0}}};
    EXPECT_FALSE(CreatePalette(&wrongVersion));
    EXPECT_FALSE(CreatePalette(&empty));
    EXPECT_FALSE(CreatePalette(nullptr));
    EXPECT_FALSE(CreateFontIndirect(nullptr));

    LOGFONTA logFont{};
    std::memset(logFont.lfFaceName, 'A', sizeof logFont.lfFaceName);  // no terminator
    HFONT font = CreateFontIndirect(&logFont);
    ASSERT_TRUE(font);
    EXPECT_EQ(std::strlen(font->logFont.lfFaceName), size_t(LF_FACESIZE - 1));
    DeleteObject(font);

    // Bytes after the face's terminator do not make two equal fonts differ.
    LOGFONTA padded{};
    std::memcpy(padded.lfFaceName, "Arial\0junk", 10);
    HFONT arial = CreateFontIndirect(&padded);
    ASSERT_TRUE(arial);
    EXPECT_EQ(std::string(arial->logFont.lfFaceName, LF_FACESIZE), std::string("Arial") + std::string(LF_FACESIZE - 5, '\0'));
    DeleteObject(arial);

    HPEN pen = CreatePen(PS_SOLID, -4, 0);
    EXPECT_EQ(pen->logPen.lopnWidth.x, 0);
    DeleteObject(pen);
}

} // namespace
