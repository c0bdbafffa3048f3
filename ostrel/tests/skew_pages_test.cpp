// The skew estimate on five scanned pages (text in two columns, a magazine
// page with a picture, a book page, a table, a table of contents), turned
// by known angles with Leptonica, beside Leptonica's own skew finder on the
// same turned pages. The truth is the turn plus the page's own skew, read
// by Leptonica on the upright page.

#include "ostrel/ostrel.h"
#include "turned_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ostrel_testing;

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kPages[] = {"w91frag.jpg", "pageseg1.tif", "cavalerie.29.jpg", "table.15.tif", "toc.99.tif"};
// Degrees, positive: lines go down to the right; the last turn lies beyond
// those counted for how often the estimate answers.
constexpr double kTurns[] = {-5, -2, -1, -0.5, 0, 0.4, 1, 3, 6};
constexpr double kCountedTurns[] = {-5, 3};

struct TurnedPage {
    std::string name;
    double turn = 0, truth = 0; // degrees
    double leptonica = 0;       // Leptonica's reading of the turned page
    DibPtr dib;
};

std::vector<TurnedPage> TurnedPages()
{
    std::vector<TurnedPage> pages;
    const char* source = std::getenv("ENGINE_SOURCE_DIR");
    if (!source) {
        ADD_FAILURE() << "ENGINE_SOURCE_DIR is not set";
        return pages;
    }
    for (const char* name : kPages) {
        const PixPtr page = ReadPage(std::string(source) + "/ostrel/tests/pages/" + name);
        EXPECT_NE(page, nullptr) << name;
        if (!page)
            continue;
        const double own = LeptonicaSkew(page.get());
        EXPECT_FALSE(std::isnan(own)) << name;
        for (const double turn : kTurns) {
            const PixPtr turned = TurnPage(page.get(), turn);
            pages.push_back({name, turn, turn + own, LeptonicaSkew(turned.get()), DibOfPage(turned.get())});
        }
    }
    return pages;
}

struct Errors {
    int measured = 0, refused = 0;
    double sum = 0, worst = 0;

    void Add(double error)
    {
        ++measured;
        sum += std::abs(error);
        worst = std::max(worst, std::abs(error));
    }
    double Mean() const { return measured ? sum / measured : 0; }
};

// An answer may be trusted to a degree; where the estimate cannot tell, it
// says so (false, 0), and reduced by 2 and by 4 it still answers at least
// two pages in three.
TEST(SkewOfScannedPages, AnswersWithinADegreeOrNone)
{
    const std::vector<TurnedPage> pages = TurnedPages();
    ASSERT_EQ(pages.size(), std::size(kPages) * std::size(kTurns));
    // The answers counted, at least, and their mean error at most (what the
    // README states for these pages), per reduction.
    const struct {
        int k;
        int answered; // of the 40 pages turned within the counted turns
        double mean;
    } expected[] = {{2, 27, 0.3}, {4, 27, 0.45}, {8, 12, 0.3}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.k);
        Errors ours;
        for (const TurnedPage& p : pages) {
            int skew = 99;
            const bool measured = DibSmartGetAngle(skew, p.dib.get(), e.k, e.k, nullptr);
            const double degrees = std::atan(skew / 1024.0) * 180 / kPi;
            std::printf("k %d  %-16s %+4.1f (truth %+5.2f): %s %+5.2f, Leptonica %+5.2f\n", e.k, p.name.c_str(),
                        p.turn, p.truth, measured ? "ours" : "none", degrees, p.leptonica);
            if (!measured)
                EXPECT_EQ(skew, 0) << p.name << " turned " << p.turn;
            else
                EXPECT_LE(std::abs(degrees - p.truth), 1.0) << p.name << " turned " << p.turn;
            if (p.turn < kCountedTurns[0] || p.turn > kCountedTurns[1])
                continue;
            if (measured)
                ours.Add(degrees - p.truth);
            else
                ++ours.refused;
        }
        std::printf("k %d: %d measured, %d not; error mean %.2f, worst %.2f degrees\n", e.k, ours.measured,
                    ours.refused, ours.Mean(), ours.worst);
        EXPECT_GE(ours.measured, e.answered);
        EXPECT_LE(ours.Mean(), e.mean);
    }
    // The turns and their sense: Leptonica reads on the turned pages what
    // it read upright plus the turn.
    Errors leptonica;
    for (const TurnedPage& p : pages)
        if (p.turn >= kCountedTurns[0] && p.turn <= kCountedTurns[1])
            leptonica.Add(p.leptonica - p.truth);
    std::printf("Leptonica: error mean %.2f, worst %.2f degrees\n", leptonica.Mean(), leptonica.worst);
    EXPECT_LE(leptonica.Mean(), 0.15);
}

} // namespace
