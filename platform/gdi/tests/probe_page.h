#pragma once
// One page of every primitive the printing library uses, and the pixel
// probes that check it once the page is an image at 300 dpi. The image
// target is checked exactly; a page that went through PDF and a renderer may
// put an edge one pixel either way, which `slack` allows for.

#include "gdi/cdc.h"
#include "test_bitmaps.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>

namespace gdi_test {

inline constexpr RECT kTextRect{400, 100, 900, 200};
// "Проба" in Windows-1251.
inline constexpr char kProba[] = "\xCF\xF0\xEE\xE1\xE0";

inline LOGFONTA timesFont(LONG height)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = RUSSIAN_CHARSET;
    std::strcpy(font.lfFaceName, "Times New Roman");
    return font;
}

inline void drawProbePage(CDC& dc)
{
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    const RECT small{10, 10, 20, 20};
    dc.FillRect(&small, black);

    // A grey ground shows that the rectangle's inside is painted white.
    const RECT ground{100, 100, 300, 300};
    dc.FillRect(&ground, grey);
    dc.Rectangle(150, 150, 250, 250);

    const LOGFONTA logFont = timesFont(-50);
    HFONT font = CreateFontIndirect(&logFont);
    HFONT oldFont = dc.SelectObject(font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    RECT text = kTextRect;
    dc.DrawText(kProba, -1, &text, DT_SINGLELINE | DT_NOCLIP);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
    DeleteObject(font);

    const PackedDib dib = quarterMonoDib();
    dc.SetDIBitsToDevice(1000, 100, 16, 16, 0, 0, 0, 16, dib.bits(), dib.info(), DIB_RGB_COLORS);
    dc.StretchDIBits(1100, 100, 64, 64, 0, 0, 16, 16, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY);

    dc.MoveTo(10, 500);
    dc.LineTo(300, 500);

    DeleteObject(black);
    DeleteObject(grey);
}

inline bool isBlack(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 64; }
inline bool isWhite(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) > 224; }
inline bool isGrey(const QImage& page, int x, int y) { return std::abs(qGray(page.pixel(x, y)) - 128) < 16; }

inline bool blackNear(const QImage& page, int x, int y, int slack)
{
    for (int dy = -slack; dy <= slack; ++dy)
        for (int dx = -slack; dx <= slack; ++dx)
            if (isBlack(page, x + dx, y + dy))
                return true;
    return false;
}

inline int countBlack(const QImage& page, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isBlack(page, x, y);
    return count;
}

// The ink of the page inside `area`, as a bounding box (null when none).
inline QRect inkBox(const QImage& page, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(page.pixel(x, y)) < 160)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

inline void checkProbePage(const QImage& page, int slack)
{
    ASSERT_FALSE(page.isNull());
    ASSERT_GE(page.width(), 2000);

    // FillRect (10,10)-(20,20): 10 x 10 pixels, right and bottom edges left out.
    if (slack == 0) {
        EXPECT_EQ(countBlack(page, QRect(0, 0, 40, 40)), 100);
        EXPECT_TRUE(isBlack(page, 10, 10) && isBlack(page, 19, 19));
        EXPECT_TRUE(isWhite(page, 20, 19) && isWhite(page, 19, 20) && isWhite(page, 9, 10));
    } else {
        EXPECT_NEAR(countBlack(page, QRect(0, 0, 40, 40)), 100, 21);
        EXPECT_TRUE(isBlack(page, 11, 11) && isBlack(page, 18, 18));
        EXPECT_TRUE(isWhite(page, 21, 15) && isWhite(page, 15, 21));
    }

    // Rectangle with the new context's pen and brush: a black frame, white inside.
    EXPECT_TRUE(blackNear(page, 150, 200, slack));
    EXPECT_TRUE(blackNear(page, 249, 200, slack));
    EXPECT_TRUE(blackNear(page, 200, 150, slack));
    EXPECT_TRUE(blackNear(page, 200, 249, slack));
    EXPECT_TRUE(isWhite(page, 200, 200));
    EXPECT_TRUE(isWhite(page, 152 + slack, 152 + slack));
    EXPECT_TRUE(isGrey(page, 147 - slack, 200));
    EXPECT_TRUE(isGrey(page, 252 + slack, 200));
    if (slack == 0) {
        EXPECT_TRUE(isBlack(page, 150, 150) && isBlack(page, 249, 249));
        EXPECT_TRUE(isWhite(page, 151, 151) && isWhite(page, 248, 248));
        EXPECT_TRUE(isGrey(page, 250, 200) && isGrey(page, 200, 250));
    }

    // The text stands inside its rectangle and nothing of it outside.
    const QRect textArea(kTextRect.left, kTextRect.top, kTextRect.right - kTextRect.left,
                         kTextRect.bottom - kTextRect.top);
    const QRect ink = inkBox(page, textArea.adjusted(-40, -40, 40, 40));
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(textArea.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // Five letters of a 50-pixel font, not five empty boxes or question marks.
    EXPECT_GT(ink.width(), 100);
    EXPECT_LT(ink.width(), 160);
    EXPECT_GT(ink.height(), 30);

    // The 1-bit bottom-up bitmap is upright and not inverted: black top-left quarter.
    const auto checkQuarter = [&](int left, int top, int cell) {
        EXPECT_TRUE(isBlack(page, left + cell / 2, top + cell / 2));
        EXPECT_TRUE(isWhite(page, left + cell * 3 / 2, top + cell / 2));
        EXPECT_TRUE(isWhite(page, left + cell / 2, top + cell * 3 / 2));
        EXPECT_TRUE(isWhite(page, left + cell * 3 / 2, top + cell * 3 / 2));
    };
    checkQuarter(1000, 100, 8);
    checkQuarter(1100, 100, 32);
    if (slack == 0) {
        EXPECT_EQ(countBlack(page, QRect(990, 90, 40, 40)), 64);
        EXPECT_EQ(countBlack(page, QRect(1090, 90, 90, 90)), 32 * 32);
    }

    // The line from (10,500) to (300,500) leaves out its end point.
    EXPECT_TRUE(blackNear(page, 150, 500, slack));
    EXPECT_TRUE(isWhite(page, 150, 503 + slack));
    if (slack == 0) {
        EXPECT_TRUE(isBlack(page, 10, 500) && isBlack(page, 299, 500));
        EXPECT_TRUE(isWhite(page, 300, 500) && isWhite(page, 9, 500));
    }
}

} // namespace gdi_test
