// The skew estimate on real scanned pages, run by hand when the estimate
// changes: the five outside pages and pages made from them (other
// binarisations, grey from 1-bit, crops, two columns composed of two pages,
// a photograph pasted in), each turned from -7 to +6 degrees, at the
// reductions 2, 4 and 8. For each reduction and set: how many answers, how
// many false, the mean and the worst error of the answers and how many are
// off by more than a degree, beside Leptonica's skew finder on the same
// turned pages. The truth is the turn plus the page's own skew as
// Leptonica reads it upright. With -v every case is printed.
//
//   ostrel_skew_pages_sweep <outside folder> [-v]
//
// where the outside folder holds pages/ and barcodes/ (the photograph).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ostrel/ostrel.h"
#include "turned_pages.h"

namespace {

using namespace ostrel_testing;

constexpr double kPi = 3.14159265358979323846;
constexpr int kReductions[] = {2, 4, 8};
constexpr double kTurns[] = {-7, -6, -5, -4.5, -4, -3, -2.5, -2, -1.5, -1, -0.5, 0,
                             0.3, 0.7, 1, 1.5, 2, 2.5, 3, 4, 5, 6};

// The five outside pages, the pages made from them while the estimate's
// check was being set, and pages made from them only once it was settled.
enum Group { kOutside, kMadeWhileTuning, kMadeAfter, kGroups };
const char* const kGroupNames[kGroups] = {"the five outside pages:", "pages made from them while the check was set:",
                                          "pages made from them after it was settled:"};

struct NamedPage {
    std::string name;
    Group group = kOutside;
    PixPtr pix;
};

PixPtr Crop(PIX* pix, int x, int y, int w, int h)
{
    BOX* box = boxCreate(x, y, w, h);
    PixPtr out(pixClipRectangle(pix, box, nullptr));
    boxDestroy(&box);
    return out;
}

// A white page of the depth of `like`.
PixPtr WhitePage(PIX* like, int w, int h)
{
    PixPtr out(pixCreate(w, h, pixGetDepth(like)));
    if (pixGetDepth(like) == 1)
        pixClearAll(out.get()); // Leptonica's OFF is white
    else
        pixSetAll(out.get());
    return out;
}

void Paste(PIX* onto, PIX* piece, int x, int y)
{
    pixRasterop(onto, x, y, pixGetWidth(piece), pixGetHeight(piece), PIX_SRC, piece, 0, 0);
}

// Two pieces side by side with a gutter, the second lowered by `drop` rows
// so that the baselines of the columns do not meet.
PixPtr TwoColumns(PIX* left, PIX* right, int gutter, int drop)
{
    const int w = pixGetWidth(left) + gutter + pixGetWidth(right);
    const int h = std::max(pixGetHeight(left), pixGetHeight(right) + drop);
    PixPtr page = WhitePage(left, w, h);
    Paste(page.get(), left, 0, 0);
    Paste(page.get(), right, pixGetWidth(left) + gutter, drop);
    return page;
}

// The photograph scaled to `width` and pasted at (x, y); dithered on a
// 1-bit page.
PixPtr WithPhoto(PIX* page, PIX* photo, int x, int y, int width)
{
    const float scale = static_cast<float>(width) / static_cast<float>(pixGetWidth(photo));
    PixPtr scaled(pixScale(photo, scale, scale));
    PixPtr piece(pixGetDepth(page) == 1 ? pixDitherToBinary(scaled.get()) : pixClone(scaled.get()));
    PixPtr out(pixCopy(nullptr, page));
    Paste(out.get(), piece.get(), x, y);
    return out;
}

PixPtr Sauvola(PIX* grey)
{
    PIX* out = nullptr;
    pixSauvolaBinarize(grey, 12, 0.35f, 1, nullptr, nullptr, nullptr, &out);
    return PixPtr(out);
}

PixPtr Otsu(PIX* grey)
{
    PIX* out = nullptr;
    pixOtsuAdaptiveThreshold(grey, 4000, 4000, 0, 0, 0.1f, nullptr, &out);
    return PixPtr(out);
}

PixPtr BlurredGrey(PIX* bits)
{
    PixPtr grey(pixConvert1To8(nullptr, bits, 255, 0));
    return PixPtr(pixBlockconv(grey.get(), 1, 1));
}

std::vector<NamedPage> Pages(const std::string& outside)
{
    std::vector<NamedPage> pages;
    auto read = [&](const char* name) { return ReadPage(outside + "/pages/" + name); };
    PixPtr w91 = read("w91frag.jpg"), seg = read("pageseg1.tif"), cav = read("cavalerie.29.jpg"),
           table = read("table.15.tif"), toc = read("toc.99.tif");
    PixPtr photo = ReadPage(outside + "/barcodes/quillan-ean13-3-27.png");
    if (!w91 || !seg || !cav || !table || !toc || !photo)
        return pages;
    Group group = kOutside;
    auto add = [&](const char* name, PixPtr pix) { pages.push_back({name, group, std::move(pix)}); };
    add("w91frag", PixPtr(pixClone(w91.get())));
    add("pageseg1", PixPtr(pixClone(seg.get())));
    add("cavalerie", PixPtr(pixClone(cav.get())));
    add("table.15", PixPtr(pixClone(table.get())));
    add("toc.99", PixPtr(pixClone(toc.get())));
    group = kMadeWhileTuning;

    add("cavalerie@128", PixPtr(pixConvertTo1(cav.get(), 128)));
    add("cavalerie sauvola", Sauvola(cav.get()));
    add("w91frag otsu", Otsu(w91.get()));
    add("pageseg1 grey 150dpi", PixPtr(pixScaleToGray2(seg.get())));
    add("table.15 blurred grey", BlurredGrey(table.get()));
    add("pageseg1 right column", Crop(seg.get(), 1700, 0, 860, 1650));
    add("pageseg1 advert", Crop(seg.get(), 0, 1750, 1750, 1550));
    add("cavalerie text block", Crop(cav.get(), 220, 180, 660, 1060));
    add("toc.99 left column", Crop(toc.get(), 40, 40, 225, 560));
    add("table.15 left half", Crop(table.get(), 0, 0, 586, 1600));
    {
        PixPtr cavBits(pixConvertTo1(cav.get(), 128));
        PixPtr block = Crop(cavBits.get(), 220, 180, 660, 1060), column = Crop(toc.get(), 40, 40, 225, 560);
        add("cavalerie | toc", TwoColumns(block.get(), column.get(), 30, 17));
    }
    {
        // Two texts of about one size: the fragment beside the book page
        // at twice its scan resolution.
        PixPtr block = Crop(cav.get(), 220, 180, 660, 600);
        PixPtr large(pixScale(block.get(), 2, 2));
        add("w91frag | cavalerie", TwoColumns(w91.get(), large.get(), 40, 13));
    }
    {
        PixPtr half = Crop(table.get(), 0, 0, 586, 1600);
        PixPtr column = Crop(seg.get(), 1700, 0, 860, 3300);
        PixPtr small(pixScale(column.get(), 0.5f, 0.5f));
        add("table.15 | pageseg1", TwoColumns(half.get(), small.get(), 40, 9));
    }
    add("w91frag + photo", WithPhoto(w91.get(), photo.get(), 300, 180, 300));
    add("table.15 + photo", WithPhoto(table.get(), photo.get(), 600, 300, 450));
    add("cavalerie + photo", WithPhoto(cav.get(), photo.get(), 250, 550, 500));
    group = kMadeAfter;
    add("pageseg1 left column", Crop(seg.get(), 0, 0, 850, 1750));
    add("pageseg1 at 225 dpi", PixPtr(pixScale(seg.get(), 0.75f, 0.75f)));
    add("table.15 lower half", Crop(table.get(), 0, 800, 1172, 800));
    add("table.15 grey 75dpi", PixPtr(pixScaleToGray2(table.get())));
    add("cavalerie@100", PixPtr(pixConvertTo1(cav.get(), 100)));
    add("cavalerie at 112 dpi", PixPtr(pixScale(cav.get(), 1.5f, 1.5f)));
    add("toc.99 at 150 dpi", PixPtr(pixScale(toc.get(), 2, 2)));
    add("w91frag right column", Crop(w91.get(), 280, 0, 564, 628));
    add("w91frag sauvola", Sauvola(w91.get()));
    {
        PixPtr half = Crop(table.get(), 0, 0, 586, 1600), column = Crop(toc.get(), 260, 40, 226, 560);
        PixPtr large(pixScale(column.get(), 2, 2));
        PixPtr two = TwoColumns(half.get(), large.get(), 30, 21);
        PixPtr segColumn = Crop(seg.get(), 860, 0, 850, 3300);
        PixPtr small(pixScale(segColumn.get(), 0.5f, 0.5f));
        add("table | toc | pageseg1", TwoColumns(two.get(), small.get(), 30, 5));
    }
    add("pageseg1 top + photo", WithPhoto(Crop(seg.get(), 0, 0, 2560, 1700).get(), photo.get(), 900, 700, 800));
    return pages;
}

struct Tally {
    int answered = 0, refused = 0, farOff = 0;
    double sum = 0, worst = 0;

    void Add(bool answered_, double error)
    {
        if (!answered_) {
            ++refused;
            return;
        }
        ++answered;
        sum += std::abs(error);
        worst = std::max(worst, std::abs(error));
        farOff += std::abs(error) > 1;
    }
    void Print(const char* label) const
    {
        std::printf("%-28s %4d answered, %4d false (%4.1f %%); error mean %.2f, worst %.2f; %d off by more than 1\n",
                    label, answered, refused, 100.0 * refused / std::max(1, answered + refused),
                    answered ? sum / answered : 0.0, worst, farOff);
    }
};

double Degrees(int skew)
{
    return std::atan(skew / 1024.0) * 180 / kPi;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <outside folder> [-v]\n", argv[0]);
        return 2;
    }
    const bool verbose = argc > 2 && std::strcmp(argv[2], "-v") == 0;
    const std::vector<NamedPage> pages = Pages(argv[1]);
    if (pages.empty()) {
        std::fprintf(stderr, "cannot read the pages under %s\n", argv[1]);
        return 1;
    }
    Tally ours[std::size(kReductions)][kGroups], leptonica[kGroups];
    for (const NamedPage& page : pages) {
        const double own = LeptonicaSkew(page.pix.get());
        if (verbose)
            std::printf("%s: %dx%d, %d bit, own skew %+.2f\n", page.name.c_str(), pixGetWidth(page.pix.get()),
                        pixGetHeight(page.pix.get()), pixGetDepth(page.pix.get()), own);
        for (const double turn : kTurns) {
            const PixPtr turned = TurnPage(page.pix.get(), turn);
            const DibPtr dib = DibOfPage(turned.get());
            const double truth = turn + own;
            const double read = LeptonicaSkew(turned.get());
            leptonica[page.group].Add(!std::isnan(read), read - truth);
            for (size_t i = 0; i < std::size(kReductions); ++i) {
                const int k = kReductions[i];
                int skew = 0;
                const bool answered = DibSmartGetAngle(skew, dib.get(), k, k, nullptr);
                ours[i][page.group].Add(answered, Degrees(skew) - truth);
                if (verbose)
                    std::printf("  k %d turn %+5.1f truth %+6.2f: %s %+6.2f%s\n", k, turn, truth,
                                answered ? "ours" : "none", Degrees(skew),
                                answered && std::abs(Degrees(skew) - truth) > 1 ? "  <<< off" : "");
            }
        }
    }
    for (int group = 0; group < kGroups; ++group) {
        std::printf("%s\n", kGroupNames[group]);
        for (size_t i = 0; i < std::size(kReductions); ++i) {
            char label[32];
            std::snprintf(label, sizeof label, "  k %d", kReductions[i]);
            ours[i][group].Print(label);
        }
        leptonica[group].Print("  Leptonica");
    }
    return 0;
}
