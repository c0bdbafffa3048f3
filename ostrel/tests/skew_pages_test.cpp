// The skew estimate on two scanned text pages, one grey and one 1-bit,
// turned by known angles with Leptonica, beside Leptonica's own skew finder
// on the same pages. A page's own slant is what Leptonica reads on it less
// the turn, averaged over the turns.

#include "ostrel/ostrel.h"
#include "support/anchor_images.h"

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
constexpr double kTurns[] = {-5, -2, -1, -0.5, 0.3, 1, 3}; // degrees, positive: lines go down to the right

struct TurnedPage {
    std::string name;
    double turn = 0, truth = 0; // degrees
    double leptonica = 0;       // Leptonica's reading, in our sense
    DibPtr dib;
};

// Leptonica's skew in our sense (it counts the other way round); 1-bit
// pages as they stand, grey ones at level 128.
double LeptonicaDegrees(PIX* pix)
{
    PIX* bits = pixGetDepth(pix) == 1 ? pixClone(pix) : pixConvertTo1(pix, 128);
    l_float32 angle = 0, confidence = 0;
    EXPECT_EQ(pixFindSkew(bits, &angle, &confidence), 0);
    pixDestroy(&bits);
    return -angle;
}

std::vector<TurnedPage> TurnedPages()
{
    std::vector<TurnedPage> pages;
    const char* source = std::getenv("ENGINE_SOURCE_DIR");
    if (!source) {
        ADD_FAILURE() << "ENGINE_SOURCE_DIR is not set";
        return pages;
    }
    const l_int32 severity = setMsgSeverity(L_SEVERITY_WARNING); // no notes on large turns
    for (const char* name : {"w91frag.jpg", "pageseg1.tif"}) {
        const std::string path = std::string(source) + "/ostrel/tests/pages/" + name;
        PIX* page = pixRead(path.c_str());
        EXPECT_NE(page, nullptr) << path;
        if (!page)
            continue;
        const size_t first = pages.size();
        double slant = 0;
        for (const double turn : kTurns) {
            // Leptonica turns clockwise for positive angles: our positive skew.
            PIX* turned = pixRotate(page, static_cast<l_float32>(turn * kPi / 180),
                                    pixGetDepth(page) == 1 ? L_ROTATE_SHEAR : L_ROTATE_AREA_MAP, L_BRING_IN_WHITE,
                                    0, 0);
            TurnedPage p{name, turn, 0, LeptonicaDegrees(turned), nullptr};
            if (pixGetDepth(turned) == 1)
                pixInvert(turned, turned); // Leptonica's ON is our black
            p.dib = DibOfPix(turned);
            pixDestroy(&turned);
            slant += (p.leptonica - turn) / std::size(kTurns);
            pages.push_back(std::move(p));
        }
        for (size_t i = first; i < pages.size(); ++i)
            pages[i].truth = pages[i].turn + slant;
        pixDestroy(&page);
    }
    setMsgSeverity(severity);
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

TEST(SkewOfScannedPages, TurnedPagesAgainstLeptonica)
{
    const std::vector<TurnedPage> pages = TurnedPages();
    ASSERT_EQ(pages.size(), 2 * std::size(kTurns));
    // What the README states for real text pages, per reduction factor.
    const struct {
        int k;
        int measured; // at least, of the 14 turned pages
        double mean, worst;
    } expected[] = {{2, 13, 0.45, 1.0}, {4, 9, 0.45, 1.0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.k);
        Errors ours;
        for (const TurnedPage& p : pages) {
            int skew = 0;
            const bool measured = DibSmartGetAngle(skew, p.dib.get(), e.k, e.k, nullptr);
            const double degrees = std::atan(skew / 1024.0) * 180 / kPi;
            std::printf("k %d  %-13s %+5.1f (truth %+5.2f): %s %+5.2f, Leptonica %+5.2f\n", e.k, p.name.c_str(),
                        p.turn, p.truth, measured ? "ours" : "none", degrees, p.leptonica);
            if (!measured) {
                ++ours.refused;
                continue;
            }
            // A page turned by more than a degree never reads as a measured 0.
            EXPECT_FALSE(skew == 0 && std::abs(p.turn) > 1) << p.name << " turned " << p.turn;
            ours.Add(degrees - p.truth);
        }
        std::printf("k %d: %d measured, %d not; error mean %.2f, worst %.2f degrees\n", e.k, ours.measured,
                    ours.refused, ours.Mean(), ours.worst);
        EXPECT_GE(ours.measured, e.measured);
        EXPECT_LE(ours.Mean(), e.mean);
        EXPECT_LE(ours.worst, e.worst);
    }
    Errors leptonica;
    for (const TurnedPage& p : pages)
        leptonica.Add(p.leptonica - p.truth);
    std::printf("Leptonica: error mean %.2f, worst %.2f degrees\n", leptonica.Mean(), leptonica.worst);
    EXPECT_LE(leptonica.Mean(), 0.05);
}

} // namespace
