// Expansion of 1-bit images, chamfer growth of labels, label borders.

#include "analysis/label_maps.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Expands 1-bit images into label maps, spreads labels into unlabelled pixels and marks where
// labels change. The three public functions share no state; each refuses an output smaller than
// its input before writing, then works over the input's extent alone, so a larger output keeps its
// other pixels. Growing copies the labels, then makes four sweeps over one distance map, each
// continuing from what the sweeps before it left.
bool Smaller(int outWidth, int outHeight, int width, int height)
{
    return outWidth < width || outHeight < height;
}

} // namespace

bool LabelMapFromBw(const Bmp<uint32_t>& out, const Bmp<BitPixel>& in, uint32_t black, uint32_t white)
{
    if (Smaller(out.Width(), out.Height(), in.Width(), in.Height()))
        return false;
    // Eight values per byte of a row that starts on a byte boundary.
    uint32_t table[256][8];
    // The highest bit is the leftmost pixel: byte 0x80 gives one white value followed by seven
    // black.
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            table[byte][bit] = (byte & (0x80 >> bit)) ? white : black;
    const int width = in.Width();
    // The table serves only rows that start at bit 0 of a byte; otherwise whole is 0 and the bit
    // loop does the full row. An aligned width of 19 takes 2 bytes by table and the last 3 pixels
    // by bit.
    const int whole = in.BitOffset() == 0 ? width / 8 : 0;
    for (int y = 0; y < in.Height(); ++y) {
        const uint8_t* bits = in.ConstRow(y);
        uint32_t* row = out.Row(y);
        for (int i = 0; i < whole; ++i)
            std::memcpy(row + 8 * i, table[bits[i]], sizeof table[0]);
        for (int x = 8 * whole; x < width; ++x)
            row[x] = BitTest(bits, in.BitOffset() + x) ? white : black;
    }
    return true;
}

namespace {

// One chamfer pass: rows in the order of `dy`, columns in that of `dx`;
// each labelled pixel offers its label to the three pixels ahead of it.
void GrowPass(const Bmp<uint32_t>& labels, uint32_t* distance, int width, int height, int dx, int dy)
{
    const int y0 = dy > 0 ? 0 : height - 1, x0 = dx > 0 ? 0 : width - 1;
    for (int y = y0; y >= 0 && y < height; y += dy) {
        const int ny = std::clamp(y + dy, 0, height - 1);
        for (int x = x0; x >= 0 && x < width; x += dx) {
            const uint32_t label = labels.Row(y)[x];
            if (label == 0)
                continue;
            // At the edge the clamp folds an offer back onto x or y; one landing on the pixel
            // itself is skipped, and a folded diagonal loses to the 256 step just offered to the
            // same pixel.
            const int nx = std::clamp(x + dx, 0, width - 1);
            const uint32_t d = distance[static_cast<size_t>(y) * width + x];
            const struct {
                int x, y;
                uint32_t step;
            } offers[3] = {{nx, y, 256}, {x, ny, 256}, {nx, ny, 362}};
            for (const auto& o : offers) {
                if (o.x == x && o.y == y)
                    continue;
                uint32_t& to = labels.Row(o.y)[o.x];
                uint32_t& toDistance = distance[static_cast<size_t>(o.y) * width + o.x];
                // Unlabelled pixels hold distance 0, which no offer can beat, so label 0 is tested
                // apart. The labels copied from the input also hold 0 and so are never
                // overwritten.
                if (to == 0 || toDistance > d + o.step) {
                    to = label;
                    toDistance = d + o.step;
                }
            }
        }
    }
}

} // namespace

bool LabelMapGrow(const Bmp<uint32_t>& out, const Bmp<uint32_t>& in)
{
    const int width = in.Width(), height = in.Height();
    if (Smaller(out.Width(), out.Height(), width, height))
        return false;
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unique_ptr<uint32_t[]> distance(new (std::nothrow) uint32_t[cells > 0 ? cells : 1]());
    if (!distance)
        return false;
    for (int y = 0; y < height; ++y)
        std::memmove(out.Row(y), in.ConstRow(y), sizeof(uint32_t) * static_cast<size_t>(width));
    GrowPass(out, distance.get(), width, height, 1, 1);
    GrowPass(out, distance.get(), width, height, -1, 1);
    GrowPass(out, distance.get(), width, height, 1, -1);
    GrowPass(out, distance.get(), width, height, -1, -1);
    return true;
}

bool GreyDrawLabelBorders(const Bmp<unsigned char>& out, const Bmp<uint32_t>& labels, unsigned char border,
                          bool fillFirst, unsigned char fill)
{
    const int width = labels.Width(), height = labels.Height();
    if (Smaller(out.Width(), out.Height(), width, height))
        return false;
    for (int y = 0; fillFirst && y < height; ++y)
        std::memset(out.Row(y), fill, static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = labels.ConstRow(y);
        const uint32_t* below = labels.ConstRow(std::min(y + 1, height - 1));
        for (int x = 0; x < width; ++x) {
            const int nx = std::min(x + 1, width - 1);
            // A straight edge is marked on one side only: between columns 4 and 5 the border falls
            // on column 4.
            if (row[x] != row[nx] || row[x] != below[x] || row[x] != below[nx])
                out.Row(y)[x] = border;
        }
    }
    return true;
}
