#pragma once
// 1-bit rows as the binarization workers write them: a view's pixel x is
// bit BitOffset() + x of its row, a set bit white.

#include <cstdint>
#include <cstring>

#include "core/bmp.h"

// Sets every bit of the view's rows white, from the byte that holds the
// zone's first column to the end of the stored row (padding included).
inline void FillRowsWhite(const Bmp<BitPixel>& view)
{
    tagRect32 zone{};
    view.GetZone(&zone);
    const size_t bytes = static_cast<size_t>(view.RowBytes() - zone.left / 8);
    for (int y = 0; y < view.Height(); ++y)
        std::memset(view.Row(y), 0xFF, bytes);
}

inline bool IsWhite(const Bmp<BitPixel>& view, int x, int y)
{
    return BitTest(view.ConstRow(y), view.BitOffset() + x);
}

inline void SetBlack(const Bmp<BitPixel>& view, int x, int y)
{
    BitClear(view.Row(y), view.BitOffset() + x);
}

inline void SetWhite(const Bmp<BitPixel>& view, int x, int y)
{
    BitSet(view.Row(y), view.BitOffset() + x);
}

inline void Put(const Bmp<BitPixel>& view, int x, int y, bool white)
{
    if (white)
        SetWhite(view, x, y);
    else
        SetBlack(view, x, y);
}
