// Fonts from a LOGFONT: the Windows faces draw as their metric twins, and
// heights mean what GDI makes them mean.

#include "qt_font.h"

#include <QFontInfo>
#include <gtest/gtest.h>

#include <cstring>

namespace {

LOGFONTA logFont(const char* face, LONG height, LONG width = 0)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = RUSSIAN_CHARSET;
    std::strcpy(font.lfFaceName, face);
    return font;
}

TEST(Fonts, WindowsFacesDrawAsTheirMetricTwins)
{
    const struct {
        const char* face;
        const char* twin;
    } cases[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& c : cases) {
        const gdi::QtFont font = gdi::RealizeFont(logFont(c.face, -50), 300);
        EXPECT_EQ(QFontInfo(font.font).family(), QString::fromLatin1(c.twin)) << c.face;
    }
}

TEST(Fonts, EmptyFaceFollowsThePitchAndFamily)
{
    LOGFONTA fixed = logFont("", -20);
    fixed.lfPitchAndFamily = 0x31;  // FF_MODERN | FIXED_PITCH
    LOGFONTA roman = logFont("", -20);
    roman.lfPitchAndFamily = 0x12;  // FF_ROMAN | VARIABLE_PITCH
    EXPECT_EQ(QFontInfo(gdi::RealizeFont(fixed, 300).font).family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(QFontInfo(gdi::RealizeFont(roman, 300).font).family(), QStringLiteral("Liberation Serif"));
}

TEST(Fonts, NegativeHeightIsTheCharacterHeight)
{
    const gdi::QtFont font = gdi::RealizeFont(logFont("Times New Roman", -50), 300);
    EXPECT_EQ(font.font.pixelSize(), 50);
    // The serif twin's cell is 1.107 em: 44.6 above the baseline, 10.8 below.
    EXPECT_EQ(font.vertical.ascent, 45);
    EXPECT_EQ(font.vertical.descent, 11);
}

TEST(Fonts, PositiveHeightIsTheCellHeight)
{
    // Ascent and descent each rounded could fall a pixel short of the cell.
    for (const char* face : {"Times New Roman", "Arial", "Courier New"})
        for (const LONG cell : {1, 2, 7, 20, 29, 33, 55, 120, 301}) {
            const gdi::QtFont font = gdi::RealizeFont(logFont(face, cell), 300);
            EXPECT_EQ(font.vertical.height(), cell) << face << " " << cell;
            EXPECT_GE(font.vertical.ascent, font.vertical.descent) << face << " " << cell;
            if (cell >= 7) { // the em is the smaller part of the cell
                EXPECT_LT(font.font.pixelSize(), cell) << face << " " << cell;
            }
        }
}

TEST(Fonts, ZeroHeightIsTwelvePoints)
{
    EXPECT_EQ(gdi::RealizeFont(logFont("Arial", 0), 300).font.pixelSize(), 50);
    EXPECT_EQ(gdi::RealizeFont(logFont("Arial", 0), 600).font.pixelSize(), 100);
}

TEST(Fonts, WidthSetsTheAverageCharacterWidth)
{
    const gdi::QtFont natural = gdi::RealizeFont(logFont("Arial", -40), 300);
    const gdi::QtFont narrow = gdi::RealizeFont(logFont("Arial", -40, 10), 300);
    EXPECT_NEAR(narrow.metrics.averageCharWidth(), 10.0, 1.0);
    EXPECT_GT(natural.metrics.averageCharWidth(), 15.0);
}

TEST(Fonts, WeightAndStyleCarryOver)
{
    LOGFONTA bold = logFont("Arial", -30);
    bold.lfWeight = FW_BOLD;
    bold.lfItalic = 1;
    bold.lfUnderline = 1;
    const gdi::QtFont font = gdi::RealizeFont(bold, 300);
    EXPECT_EQ(font.font.weight(), QFont::Bold);
    EXPECT_TRUE(font.font.italic());
    EXPECT_TRUE(font.font.underline());
    EXPECT_TRUE(QFontInfo(font.font).bold());
}

} // namespace
