// The skew estimate on nearly blank pages made from the scanned pages: what
// a threshold leaves of a page when it splits off all but the darkest
// specks (0.02 to 0.5 % ink), lines thinned away by an erosion, a few lines
// on a long empty slip, specks strewn at random; each turned by known
// angles with Leptonica, beside the ordinary pages they came from. Such a
// page gives a few specks that pair and line up along some slope by chance.

#include "ostrel/ostrel.h"
#include "turned_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ostrel_testing;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurns[] = {-7, -5, -3, -2, -1, 0, 0.4, 1, 3, 6};
constexpr int kReductions[] = {1, 2, 4, 8};

double InkPercent(PIX* bits)
{
    l_int32 black = 0;
    pixCountPixels(bits, &black, nullptr);
    return 100.0 * black / (static_cast<double>(pixGetWidth(bits)) * pixGetHeight(bits));
}

// The grey page (a 1-bit one blurred to grey) split at the level that
// leaves about `ink` percent of its pixels black.
PixPtr Split(PIX* page, double ink)
{
    PixPtr grey(pixGetDepth(page) == 8 ? pixClone(page) : pixConvert1To8(nullptr, page, 255, 0));
    if (pixGetDepth(page) == 1)
        grey.reset(pixBlockconv(grey.get(), 2, 2));
    PixPtr best;
    double nearest = std::numeric_limits<double>::infinity();
    for (int level = 1; level < 256; ++level) {
        PixPtr bits(pixConvertTo1(grey.get(), level));
        const double left = InkPercent(bits.get());
        if (left > 3 * ink)
            break;
        if (std::abs(std::log(left + 1e-9) - std::log(ink)) < nearest) {
            nearest = std::abs(std::log(left + 1e-9) - std::log(ink));
            best = std::move(bits);
        }
    }
    return best;
}

PixPtr Thinned(PIX* bits, int brick)
{
    return PixPtr(pixErodeBrick(nullptr, bits, brick, brick));
}

PixPtr Crop(PIX* page, int x, int y, int w, int h)
{
    BOX* box = boxCreate(x, y, w, h);
    PixPtr out(pixClipRectangle(page, box, nullptr));
    boxDestroy(&box);
    return out;
}

// `piece` at (x, y) on a white 1-bit page of w x h.
PixPtr OnSlip(PIX* piece, int w, int h, int x, int y)
{
    PixPtr slip(pixCreate(w, h, 1));
    pixRasterop(slip.get(), x, y, pixGetWidth(piece), pixGetHeight(piece), PIX_SRC, piece, 0, 0);
    return slip;
}

// Squares of `side` pixels strewn at random, `ink` percent of the page.
PixPtr Strewn(int w, int h, int side, double ink)
{
    PixPtr page(pixCreate(w, h, 1));
    std::mt19937 random(side);
    const auto count = static_cast<long>(w * h * ink / 100 / (side * side));
    for (long i = 0; i < count; ++i)
        pixRasterop(page.get(), static_cast<int>(random() % w), static_cast<int>(random() % h), side, side, PIX_SET,
                    nullptr, 0, 0);
    return page;
}

// Leptonica's skew reading of a page (at level 128 when grey), in our sense,
// and its confidence in it: 0 where it finds too little to go by.
std::pair<double, double> LeptonicaReading(PIX* page)
{
    PixPtr bits(pixGetDepth(page) == 1 ? pixClone(page) : pixConvertTo1(page, 128));
    l_float32 angle = 0, confidence = 0;
    const l_int32 severity = setMsgSeverity(L_SEVERITY_ERROR);
    pixFindSkew(bits.get(), &angle, &confidence);
    setMsgSeverity(severity);
    return {-angle, confidence};
}

struct Page {
    std::string name;
    PixPtr pix;
    double own = 0; // the skew of the page it came from; NaN: it has none
    bool ordinary = false;
};

std::vector<Page> Pages()
{
    std::vector<Page> pages;
    const char* source = std::getenv("ENGINE_SOURCE_DIR");
    if (!source) {
        ADD_FAILURE() << "ENGINE_SOURCE_DIR is not set";
        return pages;
    }
    const auto read = [&](const char* name) { return ReadPage(std::string(source) + "/ostrel/tests/pages/" + name); };
    const PixPtr cavalerie = read("cavalerie.29.jpg"), w91 = read("w91frag.jpg"), table = read("table.15.tif"),
                 toc = read("toc.99.tif");
    if (!cavalerie || !w91 || !table || !toc) {
        ADD_FAILURE() << "the scanned pages cannot be read";
        return pages;
    }
    const double cavalerieSkew = LeptonicaSkew(cavalerie.get()), w91Skew = LeptonicaSkew(w91.get()),
                 tableSkew = LeptonicaSkew(table.get()), tocSkew = LeptonicaSkew(toc.get());
    const auto add = [&](std::string name, PixPtr pix, double own, bool ordinary = false) {
        ASSERT_NE(pix, nullptr) << name;
        pages.push_back({std::move(name), std::move(pix), own, ordinary});
    };
    add("cavalerie split to 0.5 %", Split(cavalerie.get(), 0.5), cavalerieSkew);
    add("w91frag split to 0.2 %", Split(w91.get(), 0.2), w91Skew);
    // The share of ink as a number and as its name: a name read back by
    // atof would follow the test program's locale, where the point may not
    // be the decimal sign.
    const std::pair<double, const char*> inks[] = {{0.05, "0.05"}, {0.2, "0.2"}, {0.5, "0.5"}};
    for (const auto& [ink, name] : inks) {
        add(std::string("table.15 split to ") + name + " %", Split(table.get(), ink), tableSkew);
        add(std::string("toc.99 split to ") + name + " %", Split(toc.get(), ink), tocSkew);
    }
    add("table.15 thinned by 4", Thinned(table.get(), 4), tableSkew);
    add("toc.99 thinned by 3", Thinned(toc.get(), 3), tocSkew);
    {
        const PixPtr lines = Crop(toc.get(), 40, 40, 225, 80);
        const PixPtr slip = OnSlip(lines.get(), 600, 1800, 100, 300);
        add("a few lines of toc.99 on a slip, thinned by 2", Thinned(slip.get(), 2), tocSkew);
    }
    add("specks of 2 pixels strewn at random", Strewn(700, 1800, 2, 0.5), std::numeric_limits<double>::quiet_NaN());
    add("cavalerie", PixPtr(pixClone(cavalerie.get())), cavalerieSkew, true);
    add("w91frag", PixPtr(pixClone(w91.get())), w91Skew, true);
    add("table.15", PixPtr(pixClone(table.get())), tableSkew, true);
    add("toc.99", PixPtr(pixClone(toc.get())), tocSkew, true);
    return pages;
}

// An answer is the page's skew within a degree, or none (false, 0): a
// deskew that trusts it never turns a page further off than it was.
// Leptonica's confidence in its own reading is shown beside each.
TEST(SkewOfNearlyBlankPages, NoAnswerIsMoreThanADegreeOffAndOrdinaryPagesAreStillAnswered)
{
    const std::vector<Page> pages = Pages();
    ASSERT_EQ(pages.size(), 16u);
    int ordinaryAnswers = 0, blankAnswers = 0;
    for (const Page& page : pages) {
        if (!page.ordinary) {
            const double ink = InkPercent(page.pix.get());
            EXPECT_GE(ink, 0.01) << page.name;
            EXPECT_LE(ink, 0.6) << page.name;
        }
        for (const double turn : kTurns) {
            const PixPtr turned = TurnPage(page.pix.get(), turn);
            const DibPtr dib = DibOfPage(turned.get());
            const double truth = turn + page.own;
            const auto [leptonica, confidence] = LeptonicaReading(turned.get());
            for (const int k : kReductions) {
                int skew = 99;
                const bool measured = DibSmartGetAngle(skew, dib.get(), k, k, nullptr);
                const double degrees = std::atan(skew / 1024.0) * 180 / kPi;
                std::printf("k %d  %-46s %+4.1f (truth %+5.2f): %s %+6.2f, Leptonica %+6.2f confidence %.2f\n", k,
                            page.name.c_str(), turn, truth, measured ? "ours" : "none", degrees, leptonica, confidence);
                if (!measured) {
                    EXPECT_EQ(skew, 0) << page.name << " turned " << turn << " at " << k;
                    continue;
                }
                (page.ordinary ? ordinaryAnswers : blankAnswers) += 1;
                if (std::isnan(truth))
                    ADD_FAILURE() << page.name << " turned " << turn << " at " << k << " answers " << degrees;
                else
                    EXPECT_LE(std::abs(degrees - truth), 1.0) << page.name << " turned " << turn << " at " << k;
            }
        }
    }
    std::printf("answered: %d of the ordinary pages' %zu cases, %d of the nearly blank ones' %zu\n", ordinaryAnswers,
                4 * std::size(kTurns) * std::size(kReductions), blankAnswers,
                (pages.size() - 4) * std::size(kTurns) * std::size(kReductions));
    // As many as before the estimate weighed how many pairs bear its answer out.
    EXPECT_GE(ordinaryAnswers, 98);
}

} // namespace
