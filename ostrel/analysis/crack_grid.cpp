// The doubled grid: one draw pass and four distance sweeps, each walking
// the zone a pair of pixel rows at a time and, within a pair, a 2 x 2 block
// of pixels at a time. The block's four pixels fix the drawn colours of the
// cells around it, so both the colours and the choice of update rule come
// from a table over the 16 block configurations.

#include "analysis/crack_grid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The cells of the 3 x 3 span of a 2 x 2 block other than its first pixel
// (previous row, previous column), in pass order: previous (p) and current
// (c) columns and rows are those of the pass, mirrored for the backward
// sweeps.
enum Cell {
    kPRowCrack,   // between the two previous-row pixels
    kPRowPixel,   // previous row, current column
    kPColCrack,   // between the two previous-column pixels
    kCorner,      // where the four pixels meet
    kCColCrack,   // between the two current-column pixels
    kCRowPrevPix, // current row, previous column
    kCRowCrack,   // between the two current-row pixels
    kPixel,       // current row, current column
    kCellCount
};

// How a visited cell p takes its two preceding neighbours q and r.
enum Rule : uint8_t {
    kBlackInside, // black among black: max(p, max(q, r) - 1)
    kBlackEdge,   // black beside white: 127
    kWhiteInside, // white among white: min(p, min(q, r) + 1)
    kWhiteEdge,   // white beside black: 128
};

// The four cells a pass updates at a block, in visiting order.
enum Updated { kUCorner, kUColCrack, kURowCrack, kUPixel };

struct BlockConfig {
    std::array<bool, kCellCount> white{};
    std::array<Rule, 4> rule{};
};

// Pixels a (previous row, previous column), b (previous row, current
// column), c (current row, previous column), d (the current pixel).
constexpr bool CornerWhite(bool a, bool b, bool c, bool d)
{
    const int whites = a + b + c + d;
    if (whites != 2)
        return whites > 2;
    return !((a && d) || (b && c)); // two on a diagonal leave black joined
}

constexpr Rule RuleFor(bool p, bool q, bool r)
{
    const bool inside = q == p && r == p;
    if (p)
        return inside ? kWhiteInside : kWhiteEdge;
    return inside ? kBlackInside : kBlackEdge;
}

// Indexed by a << 3 | b << 2 | c << 1 | d, 1 = white.
constexpr std::array<BlockConfig, 16> kBlockConfigs = [] {
    std::array<BlockConfig, 16> table{};
    for (int k = 0; k < 16; ++k) {
        const bool a = k & 8, b = k & 4, c = k & 2, d = k & 1;
        auto& w = table[k].white;
        w[kPRowCrack] = a || b;
        w[kPRowPixel] = b;
        w[kPColCrack] = a || c;
        w[kCorner] = CornerWhite(a, b, c, d);
        w[kCColCrack] = b || d;
        w[kCRowPrevPix] = c;
        w[kCRowCrack] = c || d;
        w[kPixel] = d;
        // Each updated cell with the cell before it in its grid row and the
        // cell above it, both in pass order.
        auto& r = table[k].rule;
        r[kUCorner] = RuleFor(w[kCorner], w[kPColCrack], w[kPRowCrack]);
        r[kUColCrack] = RuleFor(w[kCColCrack], w[kCorner], w[kPRowPixel]);
        r[kURowCrack] = RuleFor(w[kCRowCrack], w[kCRowPrevPix], w[kCorner]);
        r[kUPixel] = RuleFor(w[kPixel], w[kCRowCrack], w[kCColCrack]);
    }
    return table;
}();

inline uint8_t Update(Rule rule, uint8_t p, uint8_t q, uint8_t r)
{
    switch (rule) {
    case kBlackInside:
        return std::max<int>(p, std::max<int>(std::max(q, r) - 1, 0));
    case kBlackEdge:
        return 127;
    case kWhiteInside:
        return std::min<int>(p, std::min<int>(std::min(q, r) + 1, 255));
    default:
        return 128;
    }
}

// Each byte value as its eight pixels, most significant bit first.
constexpr std::array<std::array<uint8_t, 8>, 256> kUnpacked = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 8; ++k)
            table[v][k] = static_cast<uint8_t>((v >> (7 - k)) & 1);
    return table;
}();

// The zone unpacked to a byte a pixel (1 = white), each row framed by a
// white pixel on either side, and one all-white row for the outside.
class PixelPlane {
public:
    explicit PixelPlane(const Bmp<BitPixel>& zone) : w_(zone.Width()), h_(zone.Height())
    {
        const size_t stride = static_cast<size_t>(w_) + 2;
        bytes_.assign(stride * (static_cast<size_t>(h_) + 1), 1);
        const int offset = zone.BitOffset();
        const int firstWhole = std::min((8 - offset) % 8, w_); // pixels before the first whole byte
        for (int y = 0; y < h_; ++y) {
            const uint8_t* bits = zone.ConstRow(y);
            uint8_t* row = bytes_.data() + stride * static_cast<size_t>(y) + 1;
            int x = 0;
            for (; x < firstWhole; ++x)
                row[x] = BitTest(bits, offset + x) ? 1 : 0;
            for (; x + 8 <= w_; x += 8)
                std::memcpy(row + x, kUnpacked[bits[(offset + x) / 8]].data(), 8);
            for (; x < w_; ++x)
                row[x] = BitTest(bits, offset + x) ? 1 : 0;
        }
    }

    // Framed row y (−1 and h: the outside row).
    const uint8_t* Row(int y) const
    {
        const size_t stride = static_cast<size_t>(w_) + 2;
        return bytes_.data() + stride * static_cast<size_t>(y < 0 || y >= h_ ? h_ : y);
    }

private:
    int w_, h_;
    std::vector<uint8_t> bytes_;
};

// A grid row or pixel row addressed in pass order: element i is at[s * i].
struct PassRow {
    uint8_t* at;
    int s;
    uint8_t& operator[](int i) const { return at[s * i]; }
    // Elements i0..i1 all equal to v.
    bool All(int i0, int i1, uint8_t v) const
    {
        const uint8_t* lo = s > 0 ? at + i0 : at - i1;
        for (int k = 0; k <= i1 - i0; ++k)
            if (lo[k] != v)
                return false;
        return true;
    }
};

// One step of a pass: the previous and current pixel rows (pass index i at
// [i], the outside pixel before the first at [−1]), the grid row between
// them (a), the grid row of the current pixels (b), and the grid row before
// a (above).
struct StepRows {
    PassRow prev, cur, a, b, above;
};

// Inner bytes of the zone's rows in pass order: the first pass index of
// each lies in firstSkip, firstSkip + 8, ... below endSkip.
struct InnerBytes {
    int firstSkip = 0, endSkip = 0;
};

InnerBytes InnerBytesOf(int w, int bitOffset, int s)
{
    const int bytes = (bitOffset + w + 7) / 8;
    const int inner = std::max(bytes - 2, 0);
    InnerBytes r;
    r.firstSkip = s > 0 ? 8 - bitOffset : w - 8 * (inner + 1) + bitOffset;
    r.endSkip = r.firstSkip + 8 * inner;
    return r;
}

// Whether the sweep leaves the 8 pixels from pass index i unchanged: they
// and the pixel before are white in both rows, and every cell they own and
// every cell their updates read holds 255, so each update gives 255.
bool Skippable(const StepRows& r, int i)
{
    return r.prev.All(i - 1, i + 7, 1) && r.cur.All(i - 1, i + 7, 1) && r.a.All(2 * i - 1, 2 * i + 15, 255) &&
           r.b.All(2 * i - 1, 2 * i + 15, 255) && r.above.All(2 * i, 2 * i + 15, 255);
}

template <bool kDraw>
void Step(const StepRows& r, int w, InnerBytes inner)
{
    for (int i = 0; i <= w; ++i) {
        if (!kDraw && i >= inner.firstSkip && i < inner.endSkip && (i - inner.firstSkip) % 8 == 0 &&
            Skippable(r, i)) {
            i += 7;
            continue;
        }
        const int config = r.prev[i - 1] << 3 | r.prev[i] << 2 | r.cur[i - 1] << 1 | r.cur[i];
        const BlockConfig& c = kBlockConfigs[config];
        const int j = 2 * i;
        if constexpr (kDraw) {
            r.a[j] = c.white[kCorner] ? 255 : 0;
            r.b[j] = c.white[kCRowCrack] ? 255 : 0;
            if (i < w) {
                r.a[j + 1] = c.white[kCColCrack] ? 255 : 0;
                r.b[j + 1] = c.white[kPixel] ? 255 : 0;
            }
            continue;
        }
        r.a[j] = Update(c.rule[kUCorner], r.a[j], j > 0 ? r.a[j - 1] : 255, r.above[j]);
        if (i < w)
            r.a[j + 1] = Update(c.rule[kUColCrack], r.a[j + 1], r.a[j], r.above[j + 1]);
        r.b[j] = Update(c.rule[kURowCrack], r.b[j], j > 0 ? r.b[j - 1] : 255, r.a[j]);
        if (i < w)
            r.b[j + 1] = Update(c.rule[kUPixel], r.b[j + 1], r.b[j], r.a[j + 1]);
    }
}

// One pass over the grid in the given vertical (sy) and horizontal (sx)
// order: h + 1 steps pairing the pixel rows, with the outside before the
// first and after the last.
template <bool kDraw>
void Pass(const PixelPlane& plane, const Bmp<BitPixel>& zone, const Bmp<unsigned char>& grid, int sy, int sx)
{
    const int w = zone.Width(), h = zone.Height();
    std::vector<uint8_t> outside(2 * static_cast<size_t>(w) + 1, 255), scratch(outside);
    const int gridOrigin = sx > 0 ? 0 : 2 * w;
    const int pixelOrigin = sx > 0 ? 1 : w; // pass index 0 in a framed row
    const auto gridRow = [&](int y) {
        uint8_t* row = y < 0 || y > 2 * h ? scratch.data() : grid.Row(y);
        return PassRow{row + gridOrigin, sx};
    };
    const auto pixelRow = [&](int y) {
        return PassRow{const_cast<uint8_t*>(plane.Row(y)) + pixelOrigin, sx};
    };
    const InnerBytes inner = kDraw ? InnerBytes{} : InnerBytesOf(w, zone.BitOffset(), sx);
    PassRow above{outside.data() + gridOrigin, sx};
    for (int k = 0; k <= h; ++k) {
        const int prevY = sy > 0 ? k - 1 : h - k;
        const int curY = sy > 0 ? k : h - 1 - k;
        const int rowA = sy > 0 ? 2 * k : 2 * (h - k);
        const StepRows r{pixelRow(prevY), pixelRow(curY), gridRow(rowA), gridRow(rowA + sy), above};
        Step<kDraw>(r, w, inner);
        above = r.b;
    }
}

} // namespace

bool BwToCrackGrid(const Bmp<BitPixel>& zone, const Bmp<unsigned char>& grid)
{
    const int w = zone.Width(), h = zone.Height();
    if (grid.Width() != 2 * w + 1 || grid.Height() != 2 * h + 1 || zone.BitOffset() + w < 8)
        return false;
    const PixelPlane plane(zone);
    Pass<true>(plane, zone, grid, 1, 1);
    Pass<false>(plane, zone, grid, 1, 1);
    Pass<false>(plane, zone, grid, 1, -1);
    Pass<false>(plane, zone, grid, -1, 1);
    Pass<false>(plane, zone, grid, -1, -1);
    return true;
}

bool CrackGridToPixels(const Bmp<unsigned char>& grid, const Bmp<unsigned char>& out)
{
    const int w = out.Width(), h = out.Height();
    if (grid.Width() != 2 * w + 1 || grid.Height() != 2 * h + 1)
        return false;
    for (int y = 0; y < h; ++y) {
        const unsigned char* from = grid.ConstRow(2 * y + 1);
        unsigned char* to = out.Row(y);
        for (int x = 0; x < w; ++x)
            to[x] = from[2 * x + 1];
    }
    return true;
}
