// The 3 x 3 grey operators. Their size checks report through the platform's
// assertion under the name the library's logs have always given them.

#include "analysis/gbmp_util.h"

#include <baslo/baslo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr const char* kSource = "GBmpUtil";

// Reports each failed size check; true when both held.
template <typename A, typename B>
bool SameSize(const A& a, const B& b, const char* heights, const char* widths, int line)
{
    // Both comparisons run before anything is reported, so a pair that differs in height and width
    // gets two reports.
    const bool sameHeight = a.Height() == b.Height();
    const bool sameWidth = a.Width() == b.Width();
    if (!sameHeight)
        basloAssert(heights, kSource, line);
    if (!sameWidth)
        basloAssert(widths, kSource, line);
    return sameHeight && sameWidth;
}

// As a macro, it lets __LINE__ expand where it is used, so each operator reports its own line. The
// texts are fixed, so they fit only arguments called gb1 and gb2.
#define GREY_PAIR_FITS(a, b) SameSize(a, b, "gb1.Height() == gb2.Height()", "gb1.Width() == gb2.Width()", __LINE__)

// The eight neighbours and the centre of an inner pixel.
struct Neighbourhood {
    // ForEachInner fills these by position, row by row from the top left, so their order must
    // match its initialiser.
    int ul, u, ur, l, c, r, dl, d, dr;
};

// Calls `rule` for every inner pixel and stores what it returns.
template <typename Rule>
void ForEachInner(const Bmp<unsigned char>& source, const Bmp<unsigned char>& target, Rule&& rule)
{
    // Starting at 1 and ending one early keeps y - 1, y + 1, x - 1 and x + 1 inside; an image
    // under 3 pixels either way is left alone.
    for (int y = 1; y < source.Height() - 1; ++y) {
        const unsigned char* up = source.ConstRow(y - 1);
        const unsigned char* mid = source.ConstRow(y);
        const unsigned char* down = source.ConstRow(y + 1);
        // The target needs pixels of its own: rows are read again as `up` after being written, so
        // results in place would leak into later neighbourhoods.
        unsigned char* out = target.Row(y);
        for (int x = 1; x < source.Width() - 1; ++x) {
            const Neighbourhood n{up[x - 1],  up[x],  up[x + 1],   mid[x - 1], mid[x],
                                  mid[x + 1], down[x - 1], down[x], down[x + 1]};
            // The cast keeps only the low 8 bits, so a rule must itself return 0..255.
            out[x] = static_cast<unsigned char>(rule(n));
        }
    }
}

} // namespace

void RgbToGreyMean(const Bmp<Rgb<unsigned char>>& rb, const Bmp<unsigned char>& gb)
{
    if (!SameSize(rb, gb, "rb.Height() == gb.Height()", "rb.Width() == gb.Width()", __LINE__))
        return;
    for (int y = 0; y < rb.Height(); ++y)
        for (int x = 0; x < rb.Width(); ++x)
            gb.Row(y)[x] = static_cast<unsigned char>(rb.ConstRow(y)[x].Mean());
}

void GreyRobertsGradient(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2)
{
    if (!GREY_PAIR_FITS(gb1, gb2))
        return;
    ForEachInner(gb1, gb2, [](const Neighbourhood& n) {
        return std::min(255, std::abs(n.dr - n.ul) + std::abs(n.ur - n.dl));
    });
}

void GreySobelGradient(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2)
{
    if (!GREY_PAIR_FITS(gb1, gb2))
        return;
    ForEachInner(gb1, gb2, [](const Neighbourhood& n) {
        // A step from 0 in the left column to 50 in the others cancels here and gives 200 in
        // `horizontal`. Either sum can reach 1020, hence the cap.
        const int vertical = (n.ul + 2 * n.u + n.ur) - (n.dl + 2 * n.d + n.dr);
        const int horizontal = (n.ur + 2 * n.r + n.dr) - (n.ul + 2 * n.l + n.dl);
        return std::min(255, std::abs(vertical) + std::abs(horizontal));
    });
}

void GreyOrientedSmooth(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2)
{
    if (!GREY_PAIR_FITS(gb1, gb2))
        return;
    ForEachInner(gb1, gb2, [](const Neighbourhood& n) {
        const int pairs[4][2] = {{n.ul, n.dr}, {n.u, n.d}, {n.ur, n.dl}, {n.l, n.r}};
        // No difference exceeds 510, so the first pair always replaces both starting values.
        int best = 65535, value = n.c;
        for (const auto& pair : pairs) {
            // With c = 10, u = 10, d = 12 and 200 elsewhere, the vertical pair differs by 2 and
            // the others by 380, so the pixel becomes 11.
            const int difference = std::abs(pair[0] + pair[1] - 2 * n.c);
            if (difference < best) {
                best = difference;
                value = (pair[0] + pair[1]) / 2;
            }
        }
        return value;
    });
}

void GreyWeightedSmooth(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2)
{
    if (!GREY_PAIR_FITS(gb1, gb2))
        return;
    ForEachInner(gb1, gb2, [](const Neighbourhood& n) {
        // The weights add up to 4 x 16 + 4 x 26 + 41 = 209, so a flat area keeps its level and no
        // result passes 255.
        return (16 * (n.ul + n.ur + n.dl + n.dr) + 26 * (n.u + n.l + n.r + n.d) + 41 * n.c) / 209;
    });
}

void GreyRemoveSpikes(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2)
{
    if (!GREY_PAIR_FITS(gb1, gb2))
        return;
    ForEachInner(gb1, gb2, [](const Neighbourhood& n) {
        const int around[8] = {n.ul, n.u, n.ur, n.l, n.r, n.dl, n.d, n.dr};
        const auto [low, high] = std::minmax_element(around, around + 8);
        // Two equal peaks side by side both stay, since neither is strictly above the other.
        if (n.c > *high)
            return std::max({n.ul, n.u, n.ur, n.l});
        if (n.c < *low)
            return std::min({n.ul, n.u, n.ur, n.l});
        return n.c;
    });
}

void GreyWideLaplacian(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2)
{
    if (!GREY_PAIR_FITS(gb1, gb2))
        return;
    // The margin of 3 keeps every offset inside; an image under 7 pixels either way gets nothing
    // written.
    for (int y = 3; y < gb1.Height() - 3; ++y)
        for (int x = 3; x < gb1.Width() - 3; ++x) {
            int v = -9 * gb1.ConstRow(y)[x]; // the centre is among the nine summed below
            for (int i = -3; i <= 3; i += 3)
                for (int j = -3; j <= 3; j += 3)
                    v += gb1.ConstRow(y + i)[x + j];
            // A centre of 100 among eight 110s gives v = 80 and stores 175. Flat areas give 255,
            // and a brighter centre makes v negative, which clamps to 255 too.
            gb2.Row(y)[x] = static_cast<unsigned char>(std::clamp(255 - v, 0, 255));
        }
}

void GreyEqualizeHistogram(const Bmp<unsigned char>& gb1, const Bmp<unsigned char>& gb2)
{
    if (!GREY_PAIR_FITS(gb1, gb2))
        return;
    // In 64 bits the later product with 255 cannot overflow, as 32 bits would beyond about 8.4
    // million pixels.
    int64_t hist1[256] = {};
    for (int y = 0; y < gb1.Height(); ++y)
        for (int x = 0; x < gb1.Width(); ++x)
            ++hist1[gb1.ConstRow(y)[x]];
    // Afterwards hist1[k] counts the pixels at level k or below.
    for (int k = 1; k < 256; ++k)
        hist1[k] += hist1[k - 1];
    const int64_t pixels = int64_t{gb1.Height()} * gb1.Width();
    if (hist1[255] != pixels)
        basloAssert("hist1[255] == gb1.Height() * gb1.Width()", kSource, __LINE__);
    // An empty image must leave before the division by `pixels`.
    if (pixels == 0)
        return;
    unsigned char map[256] = {};
    // With 40 pixels at 0 and 60 at 200, levels 1 to 199 map to 102 and 200 to 255, while 0 stays
    // 0.
    for (int k = 1; k < 256; ++k)
        map[k] = static_cast<unsigned char>(hist1[k] * 255 / pixels);
    for (int y = 0; y < gb1.Height(); ++y)
        for (int x = 0; x < gb1.Width(); ++x)
            gb2.Row(y)[x] = map[gb1.ConstRow(y)[x]];
}
