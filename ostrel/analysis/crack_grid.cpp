// The doubled grid: its distances are the city-block distances of every
// cell to the nearest cell of the other colour, so they are worked out as
// such: each cell beside the other colour is seeded, the seeds are carried
// along each grid row both ways, then down and up the columns. One walk
// down the grid draws each row, seeds it, carries it across and down and
// stores it; one walk up carries it up and codes it, so that each grid row
// is fetched from memory twice. The row steps are in crack_rows.h.

#include "analysis/crack_grid.h"

#include "analysis/crack_rows.h"
#include "analysis/packed_paths.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr size_t kFrame = 16; // white bytes before every pixel and colour row

// Each byte value as its eight pixels, most significant bit first, 0xFF for
// a set (white) bit.
constexpr std::array<std::array<uint8_t, 8>, 256> kUnpacked = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 8; ++k)
            table[v][k] = (v >> (7 - k)) & 1 ? 0xFF : 0;
    return table;
}();

// Zone row y unpacked into row[0..w), 0xFF for white; rows outside the zone
// all white. What follows row[w - 1] is left as it is.
void UnpackRow(const Bmp<BitPixel>& zone, int y, uint8_t* row)
{
    const int w = zone.Width();
    if (y < 0 || y >= zone.Height()) {
        std::memset(row, 0xFF, static_cast<size_t>(w));
        return;
    }
    const int offset = zone.BitOffset();
    const int firstWhole = std::min((8 - offset) % 8, w); // pixels before the first whole byte
    const uint8_t* bits = zone.ConstRow(y);
    int x = 0;
    for (; x < firstWhole; ++x)
        row[x] = BitTest(bits, offset + x) ? 0xFF : 0;
    for (; x + 8 <= w; x += 8)
        std::memcpy(row + x, kUnpacked[bits[(offset + x) / 8]].data(), 8);
    for (; x < w; ++x)
        row[x] = BitTest(bits, offset + x) ? 0xFF : 0;
}

// A byte row framed by white: kFrame bytes before [0] and white past the
// end it is given.
struct FramedRow {
    std::vector<uint8_t> bytes;
    explicit FramedRow(size_t length) : bytes(kFrame + length + kFrame, 0xFF) {}
    uint8_t* at() { return bytes.data() + kFrame; }
};

// The colour rows of the grid in walking order: pixel rows are unpacked as
// the walk reaches them, and grid row 2h + 1 (past the end) is white.
class ColourRows {
public:
    ColourRows(const Bmp<BitPixel>& zone, const CrackRows& rows, bool packed)
        : zone_(zone), rows_(rows), packed_(packed), upper_(rows.padded / 2), lower_(rows.padded / 2)
    {
    }

    void Draw(int y, uint8_t* colour)
    {
        if (y > 2 * zone_.Height()) {
            std::memset(colour, 0xFF, rows_.padded);
        } else if (y % 2) {
            DrawPixelCells(rows_, lower_.at(), colour, packed_);
        } else { // a new pixel row below the corners
            std::swap(upper_, lower_);
            UnpackRow(zone_, y / 2, lower_.at());
            DrawCornerCells(rows_, upper_.at(), lower_.at(), colour, packed_);
        }
    }

private:
    const Bmp<BitPixel>& zone_;
    const CrackRows& rows_;
    bool packed_;
    FramedRow upper_, lower_; // pixel rows y - 1 and y; row -1 white
};

void WalkDown(const Bmp<BitPixel>& zone, const Bmp<unsigned char>& grid, const CrackRows& rows, bool packed)
{
    ColourRows colours(zone, rows, packed);
    FramedRow up(rows.padded), mid(rows.padded), down(rows.padded); // grid row -1 white
    std::vector<uint8_t> level(rows.padded), downLevel(rows.padded, 0);
    colours.Draw(0, mid.at());
    colours.Draw(1, down.at());
    for (int y = 0; y < grid.Height(); ++y) {
        SeedAndCarryForward(rows, up.at(), mid.at(), down.at(), level.data(), packed);
        CarryBackwardAndDown(rows, level.data(), mid.at(), downLevel.data(), grid.Row(y), packed);
        std::swap(up, mid);
        std::swap(mid, down);
        colours.Draw(y + 2, down.at());
    }
}

void WalkUp(const Bmp<unsigned char>& grid, const CrackRows& rows, bool packed)
{
    std::vector<uint8_t> upLevel(rows.padded, 0);
    for (int y = grid.Height() - 1; y >= 0; --y)
        CarryUpAndCode(rows, grid.Row(y), upLevel.data(), packed);
}

} // namespace

bool BwToCrackGrid(const Bmp<BitPixel>& zone, const Bmp<unsigned char>& grid)
{
    const int w = zone.Width(), h = zone.Height();
    if (grid.Width() != 2 * w + 1 || grid.Height() != 2 * h + 1 || zone.BitOffset() + w < 8)
        return false;
    const CrackRows rows = CrackRowsOf(w);
    const bool packed = PackedRowsNow();
    WalkDown(zone, grid, rows, packed);
    WalkUp(grid, rows, packed);
    return true;
}

bool CrackGridToPixels(const Bmp<unsigned char>& grid, const Bmp<unsigned char>& out)
{
    const int w = out.Width(), h = out.Height();
    if (grid.Width() != 2 * w + 1 || grid.Height() != 2 * h + 1)
        return false;
    const bool packed = PackedRowsNow();
    for (int y = 0; y < h; ++y)
        TakePixelCells(grid.ConstRow(2 * y + 1), out.Row(y), w, packed);
    return true;
}
