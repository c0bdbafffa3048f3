#include "fit_field_text.h"
#include "fit_score.h"
#include "fitting_params.h"

#include <gdi/recording.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace {

using sevrin::FittingParams;

TEST(FitScore, WorkedValues)
{
    // Height step 8, spacing down to -5: narrowing by one unit costs more
    // than one unit of height.
    EXPECT_EQ(sevrin::FitScore(0, 8, -1, -5), 25);
    EXPECT_EQ(sevrin::FitScore(1, 8, 0, -5), 16);
    EXPECT_EQ(sevrin::FitScore(0, 0, 0, 0), 0);
    // A step of ten units or more with the spacing kept earns the bonus.
    EXPECT_EQ(sevrin::FitScore(0, 20, 0, -5), -19);
    EXPECT_EQ(sevrin::FitScore(0, 9, 0, -5), 0);
}

TEST(FitLimits, DeviceUnits)
{
    const sevrin::FitLimits at300 = sevrin::DeviceFitLimits({10, 2, 0, 6}, 300);
    EXPECT_EQ(at300.smallestSpacing, -5);
    EXPECT_EQ(at300.heightStep, 8);
    EXPECT_EQ(at300.smallestHeight, -25);
    EXPECT_FALSE(at300.repeatStep);
    // A device without a resolution allows nothing, and divides by nothing.
    const sevrin::FitLimits at0 = sevrin::DeviceFitLimits({10, 2, 1, 6}, 0);
    EXPECT_EQ(at0.smallestSpacing, 0);
    EXPECT_EQ(at0.heightStep, 0);
    EXPECT_EQ(at0.smallestHeight, 0);
}

// The recording device measures every character (em + 1) / 2 wide plus the
// spacing, em being the font's height: four characters at -50 take 100 units.
struct FitCase {
    const char* name;
    FittingParams params;
    int32_t fontHeight;
    int32_t fieldWidth;
    int32_t spacingAtEntry;
    int32_t height;   // expected
    int32_t spacing;  // expected, left in the context
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class FitFieldText : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitFieldText, ChoosesHeightAndSpacing)
{
    const FitCase& c = GetParam();
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    dc->SetTextCharacterExtra(c.spacingAtEntry);
    LOGFONTA font{};
    font.lfHeight = c.fontHeight;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = RUSSIAN_CHARSET;
    std::strcpy(font.lfFaceName, "Times New Roman");
    const RECT field{100, 100, 100 + c.fieldWidth, 300};

    EXPECT_EQ(sevrin::FitFieldText(*dc, font, "abcd", field, DT_SINGLELINE, c.params), c.height);
    EXPECT_EQ(dc->GetTextCharacterExtra(), c.spacing);
    // The context keeps the font it had; every font of the search was freed.
    EXPECT_EQ(dc->SelectObject(gdi::StockFont()), gdi::StockFont());
    for (const gdi::DcCall& call : log.calls()) {
        if (call.op == "DrawText") {
            EXPECT_NE(call.numbers().back() & DT_CALCRECT, 0) << "the search only measures";
        }
    }
}

// A field lower than its font's line is measured from its top whatever its
// vertical alignment, so the search goes down to a font whose line fits.
TEST(FitFieldTextHeight, AFieldLowerThanItsFontGetsALowerFont)
{
    for (UINT alignment : {UINT{DT_TOP}, UINT{DT_VCENTER}, UINT{DT_BOTTOM}}) {
        SCOPED_TRACE(alignment);
        gdi::CallLog log;
        auto dc = gdi::CreateRecordingDC(log, {.logQueries = false});
        LOGFONTA font{};
        font.lfHeight = -50;
        std::strcpy(font.lfFaceName, "Times New Roman");
        const RECT field{100, 100, 600, 140};
        EXPECT_EQ(sevrin::FitFieldText(*dc, font, "abcd", field, DT_SINGLELINE | alignment, {0, 2, 1, 0}), -40);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitFieldText,
    ::testing::Values(
        FitCase{"fits_as_it_is", {}, -50, 100, 0, -50, 0},
        FitCase{"fits_with_the_callers_spacing", {}, -50, 110, 2, -50, 2},
        FitCase{"defaults_one_unit_smaller", {}, -50, 99, 0, -49, 0},
        // (10, 2, 0, 6) at 300 dpi: R 5, S 8, M -25.
        FitCase{"smaller_font_beats_narrowing", {10, 2, 0, 6}, -51, 100, 0, -50, 0},
        FitCase{"narrowing_when_one_unit_smaller_is_no_better", {10, 2, 0, 6}, -50, 99, 0, -50, -1},
        FitCase{"no_fit_within_the_step", {10, 2, 0, 6}, -50, 10, 0, -41, 0},
        // Repeated steps down to height 0: what fitted is used, not a 1-unit font.
        FitCase{"repeated_steps_keep_the_best_fit", {0, 2, 1, 0}, -50, 80, 0, -40, 0},
        FitCase{"repeated_steps_never_below_legible", {0, 2, 1, 0}, -50, 1, 0, -17, 0},
        FitCase{"tiny_field_font_is_not_enlarged", {0, 2, 1, 0}, -3, 1, 0, -3, 0}));

} // namespace
