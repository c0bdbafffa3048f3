/*
 * Decides whether two bar boxes stand close enough to be joined, and saves a packed bitmap as a
 * BMP file. The link test reads its limits from one shared record that callers change through a
 * reference, so a change affects every later test. The writer builds the whole file in a string,
 * low byte first, before handing it over in one call.
 */
#include "cluster/frag_cluster.h"

#include "image/dib_reader.h"

#include <common/replace_file.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// All zero at start; as differences must stay below their limits, nothing links until the caller
// sets them.
FragLinkLimits gLimits{};

void Put16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

} // namespace

FragLinkLimits& BarFragLinkLimits() { return gLimits; }

bool FragmentLink(const BarFragment*, const BarFragment*, const ClustBox* n, const ClustBox* m)
{
    if (std::abs(n->top - m->top) >= gLimits.topDiffMax || std::abs(n->bottom - m->bottom) >= gLimits.bottomDiffMax)
        return false;
    const int gap = std::max(n->left, m->left) - std::min(n->right, m->right);
    if (gap >= gLimits.gapMax)
        return false;
    const int shorter = std::min(n->bottom - n->top + 1, m->bottom - m->top + 1);
    if (BoxVerticalOverlap(n, m) <= gLimits.overlapRatio * shorter)
        return false;
    const int wn = n->right - n->left + 1, wm = m->right - m->left + 1;
    const int larger = std::max(wn, wm), smaller = std::max(1, std::min(wn, wm));
    // Both widths are whole numbers, so the quotient is cut: 39 and 4 give 9 and pass a limit of
    // 10, 40 and 4 do not.
    return larger / smaller < gLimits.widthRatio;
}

int BoxVerticalOverlap(const ClustBox* a, const ClustBox* b)
{
    return std::min(a->bottom, b->bottom) - std::max(a->top, b->top);
}

int WriteDibBmp(DibInfo* dib, const char* path)
{
    if (!dib || !path)
        return 0;
    const DibHolder holder(dib);
    uint32_t headerSize = 0;
    std::memcpy(&headerSize, dib, sizeof headerSize);
    const uint32_t paletteSize = uint32_t(DibHdrColors(dib)) * (headerSize == 40 ? 4 : 3);
    const int32_t compression = holder.Compression();
    uint32_t imageSize = 0;
    // The size of run-length data does not follow from the dimensions, so the header has to supply
    // it.
    if (compression == 1 || compression == 2) {
        std::memcpy(&imageSize, reinterpret_cast<const uint8_t*>(dib) + 20, sizeof imageSize);
    } else {
        // Rows are padded to four bytes: 21 pixels of 1 bit take 4 bytes, so 5 rows take 20.
        imageSize = uint32_t((int64_t(holder.BitCount()) * holder.Width() + 31) / 32 * 4 * holder.Height());
        if (headerSize == 40)
            std::memcpy(reinterpret_cast<uint8_t*>(dib) + 20, &imageSize, sizeof imageSize);
    }
    std::string file;
    file.reserve(14 + headerSize + paletteSize + imageSize);
    file += "BM";
    Put32(file, headerSize + paletteSize + imageSize + 14);
    Put32(file, 0);
    Put32(file, headerSize + paletteSize + 14);
    file.append(reinterpret_cast<const char*>(dib), headerSize + paletteSize + imageSize);
    return common::replaceFile(path, file) == 0 ? 1 : 0;
}
