// Texture map, window extremes and the steepest walk.

#include "analysis/grey_texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Two window filters and a hill walk over grey views. Fits guards both filters: once it passes,
// reads r away and whole (2r + 1)^2 windows around inner pixels stay inside the source. The
// filters compute the inner pixels, and ForEachBorderPixel then fills the strips where no window
// fits. GreySteepestWalk shares none of this and bounds its own reads.
bool Fits(const Bmp<unsigned char>& a, const Bmp<unsigned char>& b, int r)
{
    // Widened to 64 bits first, because 2r + 1 overflows an int for a large r.
    const int64_t window = 2 * int64_t{r} + 1;
    return r > 0 && a.Width() == b.Width() && a.Height() == b.Height() && a.Width() >= window
           && a.Height() >= window;
}

// The strips of r columns and rows along each edge.
template <typename Write>
void ForEachBorderPixel(int width, int height, int r, Write&& write)
{
    for (int y = 0; y < height; ++y) {
        const bool stripRow = y < r || y >= height - r;
        for (int x = 0; x < width; ++x)
            if (stripRow || x < r || x >= width - r)
                write(y, x);
    }
}

// The extreme of `source` over the (2r + 1)^2 window at (y, x).
int WindowExtreme(const Bmp<unsigned char>& source, int y, int x, int r, bool maximum)
{
    // Starts at the far end of the grey range, so the first pixel of the window can replace it.
    int best = maximum ? 0 : 255;
    for (int v = y - r; v <= y + r; ++v) {
        const unsigned char* row = source.ConstRow(v);
        for (int u = x - r; u <= x + r; ++u)
            best = maximum ? std::max<int>(best, row[u]) : std::min<int>(best, row[u]);
    }
    return best;
}

} // namespace

// The source must not share pixels with either output: row y is read again as `above` while row y
// + r is computed, after both outputs of row y are written.
bool GreyTextureMap(const Bmp<unsigned char>& target, const Bmp<unsigned char>& work,
                    const Bmp<unsigned char>& source, int r)
{
    if (!Fits(target, source, r) || !Fits(work, source, r))
        return false;
    const int width = source.Width(), height = source.Height();
    for (int y = r; y < height - r; ++y) {
        const unsigned char* row = source.ConstRow(y);
        const unsigned char* above = source.ConstRow(y - r);
        const unsigned char* below = source.ConstRow(y + r);
        for (int x = r; x < width - r; ++x) {
            const int p = row[x];
            const int g = std::max(std::abs(p - row[x - r]), std::abs(p - row[x + r]));
            const int m = std::max(std::abs(p - above[x]), std::abs(p - below[x]));
            // With p = 100, row neighbours 90 and 160 and column neighbours 100 and 120, g = 60
            // and m = 20, so work gets 235 and target 195.
            work.Row(y)[x] = static_cast<unsigned char>(255 - std::min(g, m));
            target.Row(y)[x] = static_cast<unsigned char>(255 - std::max(g, m));
        }
    }
    // Must precede the second pass, whose windows reach into the border strips of `work`.
    ForEachBorderPixel(width, height, r, [&](int y, int x) {
        work.Row(y)[x] = target.Row(y)[x] = source.ConstRow(y)[x];
    });
    for (int y = r; y < height - r; ++y)
        for (int x = r; x < width - r; ++x) {
            // Updating in place is possible because the windows read only `work`. A window
            // contains its own centre, so the result stays between 255 - max(g, m) and 255 -
            // min(g, m).
            unsigned char& t = target.Row(y)[x];
            t = static_cast<unsigned char>(std::max<int>(t, WindowExtreme(work, y, x, r, false)));
        }
    return true;
}

bool GreyWindowMinMax(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, int r, bool maximum)
{
    if (!Fits(target, source, r))
        return false;
    const int width = source.Width(), height = source.Height();
    for (int y = r; y < height - r; ++y)
        for (int x = r; x < width - r; ++x)
            target.Row(y)[x] = static_cast<unsigned char>(WindowExtreme(source, y, x, r, maximum));
    ForEachBorderPixel(width, height, r, [&](int y, int x) { target.Row(y)[x] = 255; });
    return true;
}

bool GreySteepestWalk(const Bmp<unsigned char>& view, tagPoint32 start, bool ascent, tagPoint32* end)
{
    static constexpr int kSteps[8][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    int x = start.x, y = start.y;
    // Keeps all eight neighbours inside the view. A start on the outer ring or outside it skips
    // the loop and comes back unchanged.
    while (x >= 1 && x <= view.Width() - 2 && y >= 1 && y <= view.Height() - 2) {
        const int c = view.ConstRow(y)[x];
        int low = c, high = c, lowX = x, lowY = y, highX = x, highY = y;
        for (const auto& step : kSteps) {
            const int v = view.ConstRow(y + step[0])[x + step[1]];
            if (v < low) {
                low = v;
                lowX = x + step[1];
                lowY = y + step[0];
            } else if (v > high) {
                high = v;
                highX = x + step[1];
                highY = y + step[0];
            }
        }
        // No strictly better neighbour: stopping here also keeps the walk from circling on a
        // plateau.
        if ((ascent ? high : low) == c)
            break;
        x = ascent ? highX : lowX;
        y = ascent ? highY : lowY;
    }
    end->x = x;
    end->y = y;
    return true;
}
