// Zoomed grey views. Counts are kept in 32 bits a cell, so cells of any size
// count exactly, and are mapped to levels at the end.

#include "core/make_zoom.h"

#include "analysis/bit_cell.h"
#include "core/bmp.h"
#include "core/dib_check.h"
#include "core/failure_log.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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
    const int bytes = CeilDiv(page.Width(), 8), shift = kx == 16 ? 1 : 0;
    for (int y = 0; y < page.Height(); ++y) {
        const uint8_t* row = page.ConstRow(y);
        uint32_t* cells = counts.Row(y / ky);
        for (int p = 0; p < bytes; ++p)
            cells[p >> shift] += 8 - static_cast<uint32_t>(std::popcount(row[p]));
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
    Counts counts(*view);
    const Bmp<BitPixel> page(dib);
    const int width = page.Width();
    std::vector<BitCell> cells(static_cast<size_t>(counts.width));
    std::vector<uint32_t> widths(cells.size());
    for (int i = 0; i < counts.width; ++i) {
        const int c = i * kx, e = static_cast<int>(std::min<int64_t>(width, int64_t{c} + kx));
        cells[static_cast<size_t>(i)] = BitCell(c, e);
        widths[static_cast<size_t>(i)] = static_cast<uint32_t>(e - c);
    }
    for (int y = 0; y < page.Height(); ++y) {
        const uint8_t* row = page.ConstRow(y);
        uint32_t* black = counts.Row(y / ky);
        for (size_t i = 0; i < cells.size(); ++i)
            black[i] += widths[i] - cells[i].Whites(row);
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
    if (!FactorsServed(kx, ky))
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
