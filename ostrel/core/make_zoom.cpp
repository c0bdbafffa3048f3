// Zoomed grey views. Counts are kept in 32 bits a cell, so cells of any size
// count exactly, and are mapped to levels at the end.

#include "core/make_zoom.h"

#include "analysis/bit_cell.h"
#include "core/bmp.h"
#include "core/dib_check.h"
#include "core/failure_log.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Where the failures of the zoomed views are logged.
constexpr const char* kModule = "MakeZoom";
constexpr int kZoomCreateLine = 39;
constexpr int kZoomDepthLine = 70;
constexpr int kZoom8CreateLine = 145;
constexpr int kZoom8DepthLine = 192;
constexpr int kDeskewedCreateLine = 220;
constexpr int kDeskewedDepthLine = 281;

int CeilDiv(int a, int b)
{
    return static_cast<int>((int64_t{a} + b - 1) / b);
}

// Output size and resolution of a view of `dib`.
DibInfo* CreateView(const DibInfo& dib, int kx, int ky, ZoomCreator create)
{
    const auto resolution = [](int32_t pels, int k) { return static_cast<int>((int64_t{pels} + k / 2) / k); };
    return create(CeilDiv(dib.Width(), kx), CeilDiv(dib.Height(), ky), resolution(dib.XPelsPerMeter(), kx),
                  resolution(dib.YPelsPerMeter(), ky), 8);
}

// Black counts of the output cells, row by row.
struct Counts {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> cells;

    explicit Counts(const DibInfo& view)
        : width(view.Width()), height(view.Height()),
          cells(static_cast<size_t>(width) * static_cast<size_t>(height), 0)
    {
    }
    uint32_t* Row(int j) { return cells.data() + static_cast<size_t>(j) * static_cast<size_t>(width); }
};

// Writes the counts into the view as levels.
void MapLevels(Counts& counts, DibInfo& view, int kx, int ky)
{
    const uint64_t n = uint64_t{static_cast<uint32_t>(kx)} * static_cast<uint32_t>(ky);
    const uint64_t step = 256 / n;
    const Bmp<unsigned char> out(&view);
    for (int j = 0; j < counts.height; ++j) {
        const uint32_t* row = counts.Row(j);
        unsigned char* to = out.Row(j);
        for (int i = 0; i < counts.width; ++i)
            to[i] = row[i] == n ? 0 : static_cast<unsigned char>(255 - row[i] * step);
    }
}

bool FactorsServed(int kx, int ky)
{
    return kx >= 1 && ky >= 1;
}

// The series of the turn holds for small angles only, and within a radian
// its terms stay far inside 64 bits for any page.
constexpr int kMostZoomSkew = 1024;

// Per row, 3 (p[m - 2] + p[m + 2]) - 2 (p[m - 1] + p[m] + p[m + 1]), cut to
// 0..255, as 255 - D; the two-pixel border stays 0.
void SharpenStrokes(DibInfo& from, DibInfo& to)
{
    const Bmp<unsigned char> in(&from), out(&to);
    const int width = in.Width();
    for (int i = 2; i < in.Height() - 2; ++i) {
        const unsigned char* p = in.ConstRow(i);
        unsigned char* q = out.Row(i);
        for (int m = 2; m < width - 2; ++m) {
            const int d = 3 * (p[m - 2] + p[m + 2]) - 2 * (p[m - 1] + p[m] + p[m + 1]);
            q[m] = static_cast<unsigned char>(255 - std::clamp(d, 0, 255));
        }
    }
}

// ---- counting eight bytes at a time ----------------------------------------------

constexpr uint64_t k55 = 0x5555555555555555u;
constexpr uint64_t k33 = 0x3333333333333333u;
constexpr uint64_t k0F = 0x0F0F0F0F0F0F0F0Fu;

uint64_t LoadWord(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8); // byte k of the row in bits 8k .. 8k + 7
    return v;
}

// Black (clear) pixels of each half byte of 8 bytes, as 4-bit lanes.
uint64_t BlackPerHalfByte(uint64_t v)
{
    v = ~v;
    v -= (v >> 1) & k55;
    return (v & k33) + ((v >> 2) & k33);
}

// Adds the black pixels of the first 8 `words` bytes of rows top .. bottom - 1
// into the cells: kx 4 (two cells a byte), 8 or 16. Counts gather in byte
// lanes, emptied before they can pass 255.
template <int Kx>
void CountWords(const Bmp<BitPixel>& page, int top, int bottom, int words, uint32_t* cells,
                std::vector<uint64_t>& lanes)
{
    constexpr int kPerWord = Kx == 4 ? 2 : 1;
    constexpr int kRowsPerEmptying = 31; // at most 8 a lane a row
    lanes.assign(static_cast<size_t>(words) * kPerWord, 0);
    for (int y0 = top; y0 < bottom; y0 += kRowsPerEmptying) {
        const int y1 = std::min(bottom, y0 + kRowsPerEmptying);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = page.ConstRow(y);
            for (int w = 0; w < words; ++w) {
                const uint64_t n = BlackPerHalfByte(LoadWord(row + 8 * w));
                if constexpr (Kx == 4) {
                    lanes[2 * static_cast<size_t>(w)] += (n >> 4) & k0F; // the left half of each byte
                    lanes[2 * static_cast<size_t>(w) + 1] += n & k0F;
                } else {
                    lanes[static_cast<size_t>(w)] += (n + (n >> 4)) & k0F;
                }
            }
        }
        for (int w = 0; w < words; ++w)
            for (int k = 0; k < 8; ++k) {
                const size_t p = 8 * static_cast<size_t>(w) + static_cast<size_t>(k);
                const int shift = 8 * k;
                if constexpr (Kx == 4) {
                    cells[2 * p] += (lanes[2 * static_cast<size_t>(w)] >> shift) & 255;
                    cells[2 * p + 1] += (lanes[2 * static_cast<size_t>(w) + 1] >> shift) & 255;
                } else {
                    cells[Kx == 16 ? p / 2 : p] += (lanes[static_cast<size_t>(w)] >> shift) & 255;
                }
            }
        std::fill(lanes.begin(), lanes.end(), 0);
    }
}

// Cells of 4 x ky with ky <= 31: a band's counts never leave their byte
// lanes, which go straight to levels through a table.
void CountFours(const Bmp<BitPixel>& page, DibInfo& view, int ky, int words, const std::vector<BitCell>& cells,
                const std::vector<uint32_t>& widths)
{
    const int n = 4 * ky, step = 256 / n;
    uint8_t level[256] = {};
    for (int c = 0; c <= n; ++c)
        level[c] = static_cast<uint8_t>(c == n ? 0 : 255 - c * step);
    const Bmp<unsigned char> out(&view);
    std::vector<uint64_t> lanes(2 * static_cast<size_t>(words));
    for (int j = 0; j < out.Height(); ++j) {
        const int top = j * ky, bottom = std::min(page.Height(), top + ky);
        std::fill(lanes.begin(), lanes.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const uint8_t* row = page.ConstRow(y);
            for (int w = 0; w < words; ++w) {
                const uint64_t half = BlackPerHalfByte(LoadWord(row + 8 * w));
                lanes[2 * static_cast<size_t>(w)] += (half >> 4) & k0F;
                lanes[2 * static_cast<size_t>(w) + 1] += half & k0F;
            }
        }
        unsigned char* to = out.Row(j);
        for (int w = 0; w < words; ++w)
            for (int k = 0; k < 8; ++k) {
                to[16 * w + 2 * k] = level[(lanes[2 * static_cast<size_t>(w)] >> (8 * k)) & 255];
                to[16 * w + 2 * k + 1] = level[(lanes[2 * static_cast<size_t>(w) + 1] >> (8 * k)) & 255];
            }
        for (size_t i = 16 * static_cast<size_t>(words); i < cells.size(); ++i) {
            uint32_t black = 0;
            for (int y = top; y < bottom; ++y)
                black += widths[i] - cells[i].Whites(page.ConstRow(y));
            to[i] = level[black];
        }
    }
}

} // namespace

tagPoint32 RotatePointSmall(tagPoint32 point, int a)
{
    const int64_t x = point.x, y = point.y, s = a;
    const int64_t nx = x - ((s * y + 512) >> 10) - ((s * s * x + 1048576) >> 21);
    const int64_t ny = y + ((s * x + 512) >> 10) - ((s * s * y + 1048576) >> 21);
    return tagPoint32{static_cast<int32_t>(nx), static_cast<int32_t>(ny)};
}

tagPoint32 RotatePointAbout(tagPoint32 point, int skew, tagPoint32 centre)
{
    const tagPoint32 turned = RotatePointSmall(tagPoint32{point.x - centre.x, point.y - centre.y}, skew);
    return tagPoint32{turned.x + centre.x, turned.y + centre.y};
}

DibInfo* DibMakeZoom8(DibInfo* dib, int kx, int ky)
{
    if (!DibCheckDepth(dib, 1)) {
        LogFailure(kModule, kZoom8DepthLine);
        return nullptr;
    }
    if ((kx != 8 && kx != 16) || ky < 1)
        return nullptr;
    DibInfo* view = CreateView(*dib, kx, ky, DibCreate);
    if (!view) {
        LogFailure(kModule, kZoom8CreateLine);
        return nullptr;
    }
    Counts counts(*view);
    const Bmp<BitPixel> page(dib);
    const int bytes = CeilDiv(page.Width(), 8), shift = kx == 16 ? 1 : 0, words = bytes / 8;
    std::vector<uint64_t> lanes;
    for (int j = 0; j < counts.height; ++j) {
        const int top = j * ky, bottom = static_cast<int>(std::min<int64_t>(page.Height(), int64_t{top} + ky));
        uint32_t* cells = counts.Row(j);
        if (kx == 8)
            CountWords<8>(page, top, bottom, words, cells, lanes);
        else
            CountWords<16>(page, top, bottom, words, cells, lanes);
        for (int y = top; y < bottom; ++y) {
            const uint8_t* row = page.ConstRow(y);
            for (int p = 8 * words; p < bytes; ++p)
                cells[p >> shift] += 8u - kBitCount[row[p]];
        }
    }
    MapLevels(counts, *view, kx, ky);
    return view;
}

DibInfo* DibMakeZoom(DibInfo* dib, int kx, int ky)
{
    if (!DibCheckDepth(dib, 1)) {
        LogFailure(kModule, kZoomDepthLine);
        return nullptr;
    }
    if (!FactorsServed(kx, ky))
        return nullptr;
    if (kx % 8 == 0)
        if (DibInfo* bytewise = DibMakeZoom8(dib, kx, ky))
            return bytewise;
    DibInfo* view = CreateView(*dib, kx, ky, DibCreate);
    if (!view) {
        LogFailure(kModule, kZoomCreateLine);
        return nullptr;
    }
    const Bmp<BitPixel> page(dib);
    const int width = page.Width();
    std::vector<BitCell> cells(static_cast<size_t>(view->Width()));
    std::vector<uint32_t> widths(cells.size());
    for (int i = 0; i < view->Width(); ++i) {
        const int c = i * kx, e = static_cast<int>(std::min<int64_t>(width, int64_t{c} + kx));
        cells[static_cast<size_t>(i)] = BitCell(c, e);
        widths[static_cast<size_t>(i)] = static_cast<uint32_t>(e - c);
    }
    // Cells of 4 take whole bytes eight at a time; the bytes past the last
    // whole one hold padding, which only the cells count that skip it.
    const int words = kx == 4 ? width / 64 : 0;
    if (words > 0 && ky <= 31) {
        CountFours(page, *view, ky, words, cells, widths);
        return view;
    }
    Counts counts(*view);
    const size_t counted = 16 * static_cast<size_t>(words);
    std::vector<uint64_t> lanes;
    for (int j = 0; j < counts.height; ++j) {
        const int top = j * ky, bottom = static_cast<int>(std::min<int64_t>(page.Height(), int64_t{top} + ky));
        uint32_t* black = counts.Row(j);
        if (words > 0)
            CountWords<4>(page, top, bottom, words, black, lanes);
        for (int y = top; y < bottom; ++y) {
            const uint8_t* row = page.ConstRow(y);
            for (size_t i = counted; i < cells.size(); ++i)
                black[i] += widths[i] - cells[i].Whites(row);
        }
    }
    MapLevels(counts, *view, kx, ky);
    return view;
}

DibInfo* MakeZoomDeskewedWith(DibInfo* dib, int kx, int ky, int skew, ZoomCreator create)
{
    if (!DibCheckDepth(dib, 1)) {
        LogFailure(kModule, kDeskewedDepthLine);
        return nullptr;
    }
    if (!FactorsServed(kx, ky) || skew < -kMostZoomSkew || skew > kMostZoomSkew)
        return nullptr;
    DibInfo* first = CreateView(*dib, kx, ky, create);
    if (!first) {
        LogFailure(kModule, kDeskewedCreateLine);
        return nullptr;
    }
    Counts counts(*first);
    const Bmp<BitPixel> page(dib);
    const tagPoint32 centre{page.Width() / 2, page.Height() / 2};
    for (int y = 0; y < page.Height(); ++y) {
        const uint8_t* row = page.ConstRow(y);
        for (int x = 0; x < page.Width(); ++x) {
            if ((x & 7) == 0 && row[x >> 3] == 0xFF) {
                x += 7; // eight white pixels
                continue;
            }
            if (BitTest(row, x))
                continue;
            const tagPoint32 p = RotatePointAbout(tagPoint32{x, y}, skew, centre);
            // Truncated toward zero: up to a cell left of or above the page
            // still lands in the first column or row.
            const int i = p.x / kx, j = p.y / ky;
            if (i >= 0 && i < counts.width && j >= 0 && j < counts.height)
                ++counts.Row(j)[i];
        }
    }
    MapLevels(counts, *first, kx, ky);
    DibInfo* second = create(first->Width(), first->biHeight, first->XPelsPerMeter(), first->YPelsPerMeter(), 8);
    if (second)
        SharpenStrokes(*first, *second);
    DibFree(first);
    return second;
}

DibInfo* DibMakeZoomDeskewed(DibInfo* dib, int kx, int ky, int skew)
{
    return MakeZoomDeskewedWith(dib, kx, ky, skew, DibCreate);
}
