// Colour suppression and lattice suppression on the synthetic pages, with
// OpenCV's Otsu threshold as the outside judge of the cleaned lattice page.

#include "analysis/colour_cone.h"
#include "analysis/colour_suppress.h"
#include "analysis/lattice_suppress.h"
#include "colour_fixtures.h"
#include "colour_pages.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

using namespace ostrel_testing;

enum class Ink { kPaper, kText, kRed, kRedCore, kBlue, kOther };

bool PrintAt(const DibInfo& truth, int x, int y)
{
    return GetPixel(truth, x, y) == 0;
}

// Print all around: away from the blurred edges of the strokes.
bool PrintCore(const DibInfo& truth, int x, int y)
{
    return x > 0 && y > 0 && x + 1 < truth.Width() && y + 1 < truth.Height() && PrintAt(truth, x, y) &&
           PrintAt(truth, x - 1, y) && PrintAt(truth, x + 1, y) && PrintAt(truth, x, y - 1) && PrintAt(truth, x, y + 1);
}

// What a pixel of the colour page shows, told by its dominant channel and
// the truth mask of the black print.
Ink InkAt(const DibInfo& page, const DibInfo& truth, int x, int y)
{
    const Colour c = ColourAt(page, x, y);
    const int redness = c[2] - std::max(c[0], c[1]);
    if (redness > 120)
        return Ink::kRedCore;
    if (redness > 80)
        return Ink::kRed;
    if (c[0] - c[2] > 60)
        return Ink::kBlue;
    if (PrintCore(truth, x, y))
        return Ink::kText;
    return PrintAt(truth, x, y) ? Ink::kOther : Ink::kPaper;
}

const std::vector<Ink>& PageInks()
{
    static const std::vector<Ink> inks = [] {
        const DibInfo& page = ColourPage();
        std::vector<Ink> all;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                all.push_back(InkAt(page, ColourTruth(), x, y));
        return all;
    }();
    return inks;
}

// The levels of a page-sized bitmap where the page shows one of the inks;
// level(dib, x, y) reads one.
template <typename Level>
std::vector<int> LevelsOf(const DibInfo& dib, std::initializer_list<Ink> inks, Level level)
{
    const std::vector<Ink>& all = PageInks();
    std::vector<int> levels;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            if (std::find(inks.begin(), inks.end(), all[static_cast<size_t>(y) * dib.Width() + x]) != inks.end())
                levels.push_back(level(dib, x, y));
    return levels;
}

int Grey(const DibInfo& dib, int x, int y)
{
    return static_cast<int>(GetPixel(dib, x, y));
}

int Mean(const DibInfo& dib, int x, int y)
{
    return ColourAt(dib, x, y).Mean();
}

// The level at fraction q of the sorted values.
int Quantile(std::vector<int> values, double q)
{
    const auto at = values.begin() + static_cast<ptrdiff_t>(q * (values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The scanned inks as the page maker lays them down.
const Colour kScannedBlack = Bytes(25, 25, 25);
const Colour kScannedRed = Bytes(48, 45, 177);
const Colour kScannedBlue = Bytes(180, 65, 45);

// The scan's noise (sigma 8 a channel) tilts each red pixel's ink off the
// suppressed direction, so a little of its darkness stays (stamp median 221,
// strong red 239 with seed 55). With blue suppressed in its place the stamp
// stays dark.
TEST(ColourPage, SuppressColorsKeepsBlackDropsRed)
{
    const DibInfo& page = ColourPage();
    const DibPtr out = MakeDib(page.Width(), -page.Height(), 8);
    const DibPtr wrong = MakeDib(page.Width(), -page.Height(), 8);
    const RgbView in(const_cast<DibInfo*>(&page));
    ASSERT_TRUE(RgbSuppressColors(GreyView(out.get()), in, 1, &kScannedBlack, 1, &kScannedRed));
    ASSERT_TRUE(RgbSuppressColors(GreyView(wrong.get()), in, 1, &kScannedBlack, 1, &kScannedBlue));

    const std::vector<int> stamp = LevelsOf(*out, {Ink::kRed, Ink::kRedCore}, Grey);
    const std::vector<int> core = LevelsOf(*out, {Ink::kRedCore}, Grey);
    const std::vector<int> text = LevelsOf(*out, {Ink::kText}, Grey);
    ASSERT_GT(core.size(), 1000u);
    ASSERT_GT(text.size(), 20000u);
    const int stampMedian = Quantile(stamp, 0.5), coreMedian = Quantile(core, 0.5), text90 = Quantile(text, 0.9);
    RecordProperty("stamp_median", stampMedian);
    RecordProperty("stamp_core_median", coreMedian);
    RecordProperty("text_90", text90);
    EXPECT_GE(coreMedian, 230);
    EXPECT_GE(stampMedian, 210);
    EXPECT_LE(text90, 80);
    EXPECT_LE(Quantile(LevelsOf(*wrong, {Ink::kRedCore}, Grey), 0.5), 120) << "blue suppressed instead";
}

// A cone between the stamp's red and a lighter red: the black print and
// the blue strokes lie outside it and keep every byte, the stamp lightens.
// Its pixels lie some 14 levels off the axis from the noise alone, where
// the squared distance against the linear depth already gives weights near
// 1, so the stamp does not turn white.
TEST(ColourPage, SuppressConeBetweenTwoReds)
{
    const DibInfo& page = ColourPage();
    const DibPtr out = CloneDib(page);
    ASSERT_TRUE(RgbSuppressCone(RgbView(out.get()), kScannedRed, Bytes(140, 130, 205), 50, 40));
    const auto same = [&](const DibInfo& dib, int x, int y) { return int(ColourAt(dib, x, y) == ColourAt(page, x, y)); };
    const std::vector<int> kept = LevelsOf(*out, {Ink::kText, Ink::kBlue}, same);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), 1), std::ssize(kept)) << "text and blue strokes byte-exact";

    const int before = Quantile(LevelsOf(page, {Ink::kRed, Ink::kRedCore}, Mean), 0.5);
    const int after = Quantile(LevelsOf(*out, {Ink::kRed, Ink::kRedCore}, Mean), 0.5);
    RecordProperty("stamp_mean_before", before);
    RecordProperty("stamp_mean_after", after);
    EXPECT_GE(after, before + 10);
}

// Standard deviations of the 30 x 30 blocks with no print within 3 pixels.
std::vector<double> CleanBlockDeviations(const DibInfo& grey, const DibInfo& truth)
{
    const int width = grey.Width(), height = grey.Height();
    std::vector<double> deviations;
    for (int by = 3; by + 33 <= height; by += 30)
        for (int bx = 3; bx + 33 <= width; bx += 30) {
            bool clean = true;
            for (int y = by - 3; y < by + 33 && clean; ++y)
                for (int x = bx - 3; x < bx + 33 && clean; ++x)
                    clean = !PrintAt(truth, x, y);
            if (!clean)
                continue;
            double sum = 0, squares = 0;
            for (int y = by; y < by + 30; ++y)
                for (int x = bx; x < bx + 30; ++x) {
                    const double v = GetPixel(grey, x, y);
                    sum += v;
                    squares += v * v;
                }
            deviations.push_back(std::sqrt(squares / 900 - (sum / 900) * (sum / 900)));
        }
    return deviations;
}

double Average(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

// OpenCV's Otsu threshold of the page against the truth mask.
double OtsuFMeasure(const DibInfo& grey, const DibInfo& truth)
{
    const int width = grey.Width(), height = grey.Height();
    cv::Mat image(height, width, CV_8U), binary;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at<uint8_t>(y, x) = static_cast<uint8_t>(GetPixel(grey, x, y));
    cv::threshold(image, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    double hit = 0, extra = 0, missed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool black = binary.at<uint8_t>(y, x) == 0, print = PrintAt(truth, x, y);
            hit += black && print;
            extra += black && !print;
            missed += !black && print;
        }
    return 2 * hit / (2 * hit + extra + missed);
}

TEST(LatticePage, SuppressionFlattensTheDotScreen)
{
    const DibInfo& page = LatticePage();
    const DibInfo& truth = ColourTruth();
    const DibPtr out = MakeDib(page.Width(), -page.Height(), 8);
    ASSERT_TRUE(GreyLatticeSuppress(GreyView(out.get()), GreyView(const_cast<DibInfo*>(&page)), 30, 30, 3, 8, 0.7));

    const std::vector<double> before = CleanBlockDeviations(page, truth), after = CleanBlockDeviations(*out, truth);
    ASSERT_GT(before.size(), 500u);
    RecordProperty("clean_block_deviation_before", std::to_string(Average(before)));
    RecordProperty("clean_block_deviation_after", std::to_string(Average(after)));
    EXPECT_GT(Average(before), 18.0) << "the dot screen is there to remove";
    EXPECT_LT(Average(after), 12.0); // the noise of two scanned pixels is 11

    std::vector<int> text;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            if (PrintCore(truth, x, y))
                text.push_back(Grey(*out, x, y));
    EXPECT_LE(Quantile(text, 0.5), 80) << "the text stays dark";

    const double fBefore = OtsuFMeasure(page, truth), fAfter = OtsuFMeasure(*out, truth);
    RecordProperty("otsu_f_before", std::to_string(fBefore));
    RecordProperty("otsu_f_after", std::to_string(fAfter));
    std::printf("lattice page: clean-block deviation %.2f -> %.2f, Otsu F-measure %.4f -> %.4f\n", Average(before),
                Average(after), fBefore, fAfter);
    EXPECT_GT(fAfter, 0.9); // baseline 0.9302, from 0.5603 before (seed 55)
}

} // namespace
