// The doubled grid: one draw pass and four distance sweeps, each walking
// the zone a pair of pixel rows at a time and, within a pair, a 2 x 2 block
// of pixels at a time. The block's four pixels fix the drawn colours of the
// cells around it, so both the colours and the choice of update rule come
// from a table over the 16 block configurations. The draw and the two
// downward sweeps share one walk down the grid, the two upward sweeps one
// walk up, so that each grid row is fetched from memory twice, not five
// times.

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

// While sweeping, a black cell holds 255 minus its coded value, so that
// both colours are depths: the edge rules both give 128, the inside rules
// both min(p, min(q, r) + 1), and the draw gives 255 to every cell. The
// block configuration still says which cells are edges and, at the end,
// which cells are black and are turned back.
//
// Every depth is at least 128, so an edge cell's 128 is also the minimum
// of everything with 128: an update is min(p, r + 1, cap, q + 1), cap 128
// for an edge and 256 (no bound) inside, with no branch on the edge, and
// the chain along a row, through q, is one addition and one minimum a cell.
inline int Update(int cap, int p, int q, int r)
{
    return std::min(std::min(std::min(p, r + 1), cap), q + 1);
}

// Per configuration, the cap of each updated cell: 128 where it takes an
// edge rule.
constexpr std::array<std::array<int16_t, 4>, 16> kCaps = [] {
    std::array<std::array<int16_t, 4>, 16> table{};
    for (int k = 0; k < 16; ++k)
        for (int u = 0; u < 4; ++u) {
            const Rule rule = kBlockConfigs[k].rule[u];
            table[k][u] = rule == kBlackEdge || rule == kWhiteEdge ? 128 : 256;
        }
    return table;
}();

// Each byte value as its eight pixels, most significant bit first.
constexpr std::array<std::array<uint8_t, 8>, 256> kUnpacked = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 8; ++k)
            table[v][k] = static_cast<uint8_t>((v >> (7 - k)) & 1);
    return table;
}();

// Zone row y unpacked to a byte a pixel (1 = white) into row[0..w); rows
// outside the zone all white.
void UnpackRow(const Bmp<BitPixel>& zone, int y, uint8_t* row)
{
    const int w = zone.Width();
    if (y < 0 || y >= zone.Height()) {
        std::memset(row, 1, static_cast<size_t>(w));
        return;
    }
    const int offset = zone.BitOffset();
    const int firstWhole = std::min((8 - offset) % 8, w); // pixels before the first whole byte
    const uint8_t* bits = zone.ConstRow(y);
    int x = 0;
    for (; x < firstWhole; ++x)
        row[x] = BitTest(bits, offset + x) ? 1 : 0;
    for (; x + 8 <= w; x += 8)
        std::memcpy(row + x, kUnpacked[bits[(offset + x) / 8]].data(), 8);
    for (; x < w; ++x)
        row[x] = BitTest(bits, offset + x) ? 1 : 0;
}

// A grid row or pixel row addressed in pass order: element i is at[kS * i].
template <int kS>
struct PassRow {
    uint8_t* at;
    uint8_t& operator[](int i) const { return at[kS * i]; }
    // Whether elements i0..i0 + n - 1 all equal v (n of 9, 16 or 17), read
    // eight at a time.
    bool All(int i0, int n, uint8_t v) const
    {
        const uint8_t* lo = kS > 0 ? at + i0 : at - (i0 + n - 1);
        const uint64_t all = 0x0101010101010101ull * v;
        uint64_t word = 0;
        for (; n >= 8; n -= 8, lo += 8) {
            std::memcpy(&word, lo, 8);
            if (word != all)
                return false;
        }
        return n == 0 || *lo == v;
    }
};

// One step of a pass: the previous and current pixel rows (pass index i at
// [i], the outside pixel before the first at [−1]), the grid row between
// them (a), the grid row of the current pixels (b), and the grid row before
// a (above).
template <int kS>
struct StepRows {
    PassRow<kS> prev, cur, a, b, above;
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
template <int kS>
bool Skippable(StepRows<kS> r, int i)
{
    return r.prev.All(i - 1, 9, 1) && r.cur.All(i - 1, 9, 1) && r.a.All(2 * i - 1, 17, 255) &&
           r.b.All(2 * i - 1, 17, 255) && r.above.All(2 * i, 16, 255);
}

template <int kS>
void SweepStep(StepRows<kS> r, int w, InnerBytes inner)
{
    int qa = 255, qb = 255; // the cells before the block in rows a and b
    for (int i = 0; i <= w; ++i) {
        if (i >= inner.firstSkip && i < inner.endSkip && (i - inner.firstSkip) % 8 == 0 && Skippable(r, i)) {
            i += 7; // the cells before the next block were checked to hold 255
            continue;
        }
        const auto& cap = kCaps[r.prev[i - 1] << 3 | r.prev[i] << 2 | r.cur[i - 1] << 1 | r.cur[i]];
        const int j = 2 * i;
        const int corner = Update(cap[kUCorner], r.a[j], qa, r.above[j]);
        const int rowCrack = Update(cap[kURowCrack], r.b[j], qb, corner);
        r.a[j] = static_cast<uint8_t>(corner);
        r.b[j] = static_cast<uint8_t>(rowCrack);
        if (i == w)
            return;
        qa = Update(cap[kUColCrack], r.a[j + 1], corner, r.above[j + 1]);
        qb = Update(cap[kUPixel], r.b[j + 1], rowCrack, qa);
        r.a[j + 1] = static_cast<uint8_t>(qa);
        r.b[j + 1] = static_cast<uint8_t>(qb);
    }
}

// Turns the black cells of a finished grid row back from depths to coded
// values: the corner and crack row between pixel rows upper and lower, or,
// with upper = lower, the row of that pixel row's cells (a corner between
// a pixel and itself is white when either is, as its cracks are).
void RestoreBlack(uint8_t* row, const uint8_t* upper, const uint8_t* lower, int w)
{
    const PassRow<1> up{const_cast<uint8_t*>(upper)}, low{const_cast<uint8_t*>(lower)};
    for (int i = 0; i <= w; ++i) {
        if (i % 8 == 0 && i + 8 <= w && up.All(i - 1, 9, 1) && low.All(i - 1, 9, 1)) {
            i += 7; // eight blocks of white pixels own no black cell
            continue;
        }
        const BlockConfig& c = kBlockConfigs[upper[i - 1] << 3 | upper[i] << 2 | lower[i - 1] << 1 | lower[i]];
        if (!c.white[kCorner])
            row[2 * i] = static_cast<uint8_t>(255 - row[2 * i]);
        if (i < w && !c.white[kCColCrack])
            row[2 * i + 1] = static_cast<uint8_t>(255 - row[2 * i + 1]);
    }
}

// The two sweeps of one vertical order (sy), forward then backward across,
// run a pair of pixel rows at a time so that each pair of grid rows is
// brought into cache once for both; the downward walk draws each pair
// first, the upward one turns its black cells back last.
// The backward sweep works on rows the forward sweep has finished; the
// forward sweep's next step reads its own result in the last grid row, so
// that row is kept aside before the backward sweep changes it.
template <int kSy>
void SweepPair(const Bmp<BitPixel>& zone, const Bmp<unsigned char>& grid)
{
    const int w = zone.Width(), h = zone.Height();
    const size_t cells = 2 * static_cast<size_t>(w) + 1;
    // Pixel rows framed by a white pixel on either side.
    std::vector<uint8_t> prevPixels(static_cast<size_t>(w) + 2, 1), curPixels(prevPixels);
    std::vector<uint8_t> outside(cells, 255), scratch(cells, 255), keptForward(cells, 255);
    const auto gridRow = [&](int y) { return y < 0 || y > 2 * h ? scratch.data() : grid.Row(y); };
    const InnerBytes forwardInner = InnerBytesOf(w, zone.BitOffset(), 1);
    const InnerBytes backwardInner = InnerBytesOf(w, zone.BitOffset(), -1);
    for (int k = 0; k <= h; ++k) {
        std::swap(prevPixels, curPixels);
        UnpackRow(zone, kSy > 0 ? k : h - 1 - k, curPixels.data() + 1);
        const int rowA = kSy > 0 ? 2 * k : 2 * (h - k);
        uint8_t* a = gridRow(rowA);
        uint8_t* b = gridRow(rowA + kSy);
        const StepRows<1> forward{{prevPixels.data() + 1}, {curPixels.data() + 1}, {a}, {b},
                                  {k == 0 ? outside.data() : keptForward.data()}};
        if (kSy > 0) { // the draw: every cell a depth of 255
            std::memset(a, 255, cells);
            std::memset(b, 255, cells);
        }
        SweepStep(forward, w, forwardInner);
        std::memcpy(keptForward.data(), b, cells);
        uint8_t* above = k == 0 ? outside.data() : gridRow(rowA - kSy);
        const StepRows<-1> backward{{prevPixels.data() + w}, {curPixels.data() + w}, {a + 2 * w}, {b + 2 * w},
                                    {above + 2 * w}};
        SweepStep(backward, w, backwardInner);
        if (kSy < 0) { // rows the last sweep has done with
            RestoreBlack(a, curPixels.data() + 1, prevPixels.data() + 1, w);
            if (k > 0)
                RestoreBlack(above, prevPixels.data() + 1, prevPixels.data() + 1, w);
        }
    }
}

} // namespace

bool BwToCrackGrid(const Bmp<BitPixel>& zone, const Bmp<unsigned char>& grid)
{
    const int w = zone.Width(), h = zone.Height();
    if (grid.Width() != 2 * w + 1 || grid.Height() != 2 * h + 1 || zone.BitOffset() + w < 8)
        return false;
    SweepPair<1>(zone, grid);
    SweepPair<-1>(zone, grid);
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
