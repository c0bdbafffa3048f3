/*
 * Turns a raster by walking the destination and fetching for each pixel the source pixel that
 * lands there, so each output pixel is written exactly once.
 */
#include <utility>

#include "fotrex/raster.h"
#include "turnix/turnix.h"

namespace turnix {

fotrex::GreyRaster RotateOrth(const fotrex::GreyRaster& source, int quarterTurns)
{
    fotrex::GreyRaster out;
    const int32_t w = source.width, h = source.height;
    const bool odd = quarterTurns % 2 != 0;
    // Allocate comes last, so an empty source or a bad turn count returns out as constructed.
    if (source.Empty() || quarterTurns < 1 || quarterTurns > 3 || !out.Allocate(odd ? h : w, odd ? w : h, source.bits))
        return out;
    out.xDpi = odd ? source.yDpi : source.xDpi;
    out.yDpi = odd ? source.xDpi : source.yDpi;
    const int bits = source.bits;
    for (int32_t y = 0; y < out.height; ++y) {
        uint8_t* row = out.Row(y);
        for (int32_t x = 0; x < out.width; ++x) {
            // The source pixel that lands on (x, y) when turned clockwise.
            int32_t sx = 0, sy = 0;
            switch (quarterTurns) {
            // With w = 3, h = 2 and one turn, out is 2 by 3 and its (0, 0) takes source (0, 1),
            // the bottom-left pixel.
            case 1: sx = y, sy = h - 1 - x; break;
            case 2: sx = w - 1 - x, sy = h - 1 - y; break;
            default: sx = w - 1 - y, sy = x; break;
            }
            fotrex::SetPixel(row, x, bits, fotrex::GetPixel(source.Row(sy), sx, bits));
        }
    }
    return out;
}

} // namespace turnix
