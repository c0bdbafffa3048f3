// DrawText's line breaking, alignment and measuring, on the recording
// backend whose fixed metrics make every result a small sum: with a font of
// character height 20 each character is 10 wide and each line 20 high.

#include "gdi/recording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct TextCase {
    const char* name;
    std::string text;
    UINT format;
    RECT rect;
    int charExtra;
    RECT expected;  // rect after DT_CALCRECT
    int height;     // DrawText's result
    // Drawing's result where it differs: the offset from the top to the
    // bottom of text set lower than the top.
    int drawnHeight = -1;
};

const TextCase kCases[] = {
    {"one line", "abc", DT_SINGLELINE, {10, 10, 200, 100}, 0, {10, 10, 40, 30}, 20},
    {"centred measures from the left", "abc", DT_SINGLELINE | DT_CENTER, {10, 10, 200, 100}, 0, {10, 10, 40, 30}, 20},
    {"vertical centre measures from the top", "abc", DT_SINGLELINE | DT_VCENTER, {0, 0, 100, 51}, 0, {0, 0, 30, 20}, 20, 35},
    {"bottom measures from the top", "abc", DT_SINGLELINE | DT_BOTTOM, {0, 0, 100, 50}, 0, {0, 0, 30, 20}, 20, 50},
    {"text taller than its bottom-aligned box", "abc", DT_SINGLELINE | DT_BOTTOM, {0, 0, 100, 10}, 0, {0, 0, 30, 20}, 20, 10},
    {"vertical centre ignored on several lines", "abc", DT_VCENTER, {0, 0, 100, 50}, 0, {0, 0, 30, 20}, 20},
    {"words wrap", "aa bb cc", DT_WORDBREAK, {0, 0, 55, 100}, 0, {0, 0, 50, 40}, 40},
    {"spaces at a break are dropped", "aa    bb", DT_WORDBREAK, {0, 0, 25, 100}, 0, {0, 0, 20, 40}, 40},
    {"a long word overflows alone", "x abcdefgh y", DT_WORDBREAK, {0, 0, 30, 100}, 0, {0, 0, 80, 60}, 60},
    {"no break without the flag", "aa bb cc", 0, {0, 0, 55, 100}, 0, {0, 0, 80, 20}, 20},
    {"line ends break", "a\r\nbb\nc\rd", 0, {0, 0, 100, 100}, 0, {0, 0, 20, 80}, 80},
    {"a final line end adds no line", "ab\n", 0, {0, 0, 100, 100}, 0, {0, 0, 20, 20}, 20},
    {"single line keeps line ends", "a\nb", DT_SINGLELINE, {0, 0, 100, 100}, 0, {0, 0, 30, 20}, 20},
    {"no prefix processing", "&a&&", DT_SINGLELINE, {0, 0, 100, 100}, 0, {0, 0, 40, 20}, 20},
    {"character extra", "abc", DT_SINGLELINE, {0, 0, 100, 100}, -2, {0, 0, 24, 20}, 20},
    {"character extra in wrapping", "aa bb", DT_WORDBREAK, {0, 0, 40, 100}, 2, {0, 0, 24, 40}, 40},
    {"empty single line", "", DT_SINGLELINE, {5, 5, 100, 100}, 0, {5, 5, 5, 25}, 20},
    {"empty", "", 0, {5, 5, 100, 100}, 0, {5, 5, 5, 5}, 20},
};

class DrawTextCase : public ::testing::TestWithParam<TextCase> {};

TEST_P(DrawTextCase, MeasuresAsGdi)
{
    const TextCase& c = GetParam();
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log);
    LOGFONTA logFont{};
    logFont.lfHeight = -20;
    HFONT font = CreateFontIndirect(&logFont);
    HFONT old = dc->SelectObject(font);
    dc->SetTextCharacterExtra(c.charExtra);

    RECT rect = c.rect;
    EXPECT_EQ(dc->DrawText(c.text.data(), int(c.text.size()), &rect, c.format | DT_CALCRECT), c.height);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);

    // Drawing leaves the rectangle alone.
    RECT drawn = c.rect;
    EXPECT_EQ(dc->DrawText(c.text.data(), int(c.text.size()), &drawn, c.format),
              c.drawnHeight < 0 ? c.height : c.drawnHeight);
    EXPECT_EQ(std::memcmp(&drawn, &c.rect, sizeof drawn), 0);

    dc->SelectObject(old);
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawTextCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(DrawText, CountMinusOneReadsToTheTerminator)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    RECT whole{0, 0, 500, 100};
    RECT part{0, 0, 500, 100};
    dc->DrawText("abcdef", -1, &whole, DT_SINGLELINE | DT_CALCRECT);
    dc->DrawText("abcdef", 2, &part, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(whole.right, 3 * part.right);
    EXPECT_EQ(log.calls()[1].text(), "ab");
    EXPECT_EQ(dc->DrawText(nullptr, -1, &whole, 0), 0);
}

TEST(DrawText, PositiveHeightsAreCellsAndZeroIsTwelvePoints)
{
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log, {.dpiX = 300, .dpiY = 600});
    for (const auto& [height, lineHeight] : std::vector<std::pair<LONG, int>>{{30, 30}, {0, 100}}) {
        LOGFONTA logFont{};
        logFont.lfHeight = height;
        HFONT font = CreateFontIndirect(&logFont);
        HFONT old = dc->SelectObject(font);
        RECT rect{0, 0, 100, 100};
        EXPECT_EQ(dc->DrawText("a", 1, &rect, DT_SINGLELINE | DT_CALCRECT), lineHeight) << height;
        dc->SelectObject(old);
        DeleteObject(font);
    }
}

} // namespace
