#pragma once
// XDib: an image object holding one bitmap (XDibAPI) with the operations
// image libraries need: areas, crop, conversions, rotation, inversion,
// pixels, raw rectangles, fill, zoom and drawing into a device context. It
// is also the IImxs row reader of its own picture.
//
// Coordinates are pixels from the top-left corner. Two kinds of rectangle:
// - a zone (tagRect32) has inclusive edges, as the image libraries count
//   them: {0, 0, 9, 9} is ten pixels square;
// - a RECT leaves out its right and bottom edges, as GDI counts them.
//
// An operation that builds a new bitmap replaces the old one only when it
// succeeded; on failure the image is as it was. No call throws.

#include <pexlo/iimxs.h>
#include <pexlo/xdib_api.h>
#include <pexlo_export.h>

#include <gdi/cdc.h>
#include <hh/geometry16.h>
#include <win/types.h>

#include <cstdint>
#include <span>

class PEXLO_EXPORT XDib : public IImxs {
public:
    XDib() = default;
    virtual ~XDib();
    XDib(const XDib&) = delete;
    XDib& operator=(const XDib&) = delete;

    XDibAPI& API() { return api_; }
    const XDibAPI& API() const { return api_; }
    bool IsLoaded() const { return api_.IsLoaded(); }

    // ---- the bitmap -------------------------------------------------------

    // Frees the bitmap; the image is empty afterwards. Always true.
    bool Release();
    // Takes a packed DIB block as the bitmap (see XDibAPI::Set: the block is
    // this object's from the call on, and freed when it is no bitmap).
    bool Attach(HGLOBAL dib);
    // Hands the bitmap over as an unlocked block; the image is then empty.
    HGLOBAL Export();
    // A copy of the source's bitmap; false when the source is empty.
    bool _Copy(const XDib& source);
    // A blank bitmap, all pixels 0, with the palette given (see CreateDib).
    bool Create(const pexlo::DibShape& shape, std::span<const RGBQUAD> palette);
    // The part of the source inside the zone, cut at all four edges of the
    // source; false when nothing of the zone lies inside the source.
    bool Create(const XDib& source, const tagRect32& zone);
    // A bitmap from a row reader's picture (its rows as they come, with the
    // description's palette and resolution).
    bool Load(IImxs& source);

    // ---- whole-image operations -------------------------------------------

    // Keeps the part inside the zone, as Create(source, zone).
    bool Crop(const tagRect32& zone);

    // A new depth: 24 (true colour), 8 (256 greys), 4 (16 greys) or 1 (black
    // where the grey is below `threshold`, 1 to 255, 0 meaning 128; white
    // elsewhere). Greys are 0.299 R + 0.587 G + 0.114 B. The third argument
    // is reserved: callers pass 0.
    bool Convert(int32_t bitsPerPixel, int32_t threshold, int32_t reserved);

    // Quarter turns: 0 none, 1 a quarter clockwise, 2 a half, 3 a quarter
    // counter-clockwise; other codes are refused.
    bool Rotate(int32_t angleCode);

    // Turns the picture about its centre by `degrees` (positive: clockwise
    // as seen on the page), to straighten a page skewed by -degrees. With
    // keepSize the width and height stay and corners that leave the frame
    // are lost; otherwise the frame grows to hold the whole turned picture.
    // Pixels the picture does not cover are white.
    bool Deskew(double degrees, bool keepSize);

    // Scales the bitmap by numerator / denominator (nearest pixel; at least
    // one pixel each way). The resolution scales with it, so the printed
    // size stays.
    bool Zoom(int32_t numerator, int32_t denominator);

    // The negative of the picture, read through XImxsInvertor and built
    // afresh: a 4- or 8-bit palette has its colours complemented, 24-bit
    // pixels are complemented, and 1-bit pixels flip so that black shows
    // where white was.
    bool Invert();

    // Replaces the pixels by those of another reading of the same picture
    // (a cleaner scan, say): the source must have the same width, height
    // and depth. Its palette comes along; its resolution when it has one.
    bool Refine(IImxs& source);

    // ---- pixels ------------------------------------------------------------

    // The colour of a pixel; for 1, 4 and 8 bits rgbReserved holds its
    // palette index. False outside the image.
    bool GetPixel(const POINT& point, RGBQUAD& color) const;
    // Sets a pixel to the colour (to the nearest palette entry for 1, 4, 8
    // bits; rgbReserved is not read). False outside the image.
    bool SetPixel(const POINT& point, const RGBQUAD& color);
    // The pixel value that shows `color`: the nearest palette index for 1, 4
    // and 8 bits, 0xRRGGBB for 24 bits.
    uint32_t PixelValueOf(RGBQUAD color) const;
    // Sets every pixel of the rectangle (cut to the image) to a pixel value
    // (a palette index, or 0xRRGGBB for 24 bits). False when nothing of the
    // rectangle lies inside the image.
    bool Fill(const RECT& rect, uint32_t pixelValue);

    // Raw areas: the zone's pixels as the bitmap holds them, rows top first,
    // each row the zone's packed pixels in whole bytes (its first pixel in
    // the first bits), no padding. The zone must lie inside the image.
    bool AreaSizeGet(const tagRect32& zone, uint32_t& size) const;
    // False, copying nothing, when `size` is below the area's size.
    bool AreaGet(const tagRect32& zone, void* buffer, uint32_t size) const;
    bool AreaSet(const tagRect32& zone, const void* buffer, uint32_t size);

    // Writes `count` whole rows from `firstRow` on, given as Read delivers
    // them (1-bit rows with 0 for black).
    bool SetBlock(const uint8_t* rows, int32_t firstRow, int32_t count);

    // ---- drawing --------------------------------------------------------------

    // Paints the picture with its top-left corner at the rectangle's, each
    // pixel `zoom` device units wide and high, and nothing outside the
    // rectangle. False when empty, without a device context or zoom <= 0.
    bool DrawRect(HDC dc, const RECT& rect, double zoom) const;

    // Paints the `source` part of the picture (NULL: all of it) stretched
    // to the size of `rect`, its top-left corner at `origin` (logical
    // units), and nothing outside `clip` (NULL: no limit). Only the size
    // of `rect` is used: a caller that has moved the viewport origin to the
    // picture's corner passes origin (0, 0) and the picture is not offset
    // twice. False when empty, without a device context, or for a rectangle
    // or source without area.
    bool DrawRectEx(HDC dc, const RECT* clip, const RECT& rect, POINT origin, const RECT* source) const;

    // ---- IImxs: the picture's rows ------------------------------------------

    bool Open(int mode) override;
    bool GetInfo(tagImxsInfo& info) override;
    int32_t Read(uint8_t* buffer, int32_t row, int32_t count) override;
    void Close() override;

private:
    bool Replace(XDib& built);
    bool Paint(HDC dc, const RECT& destination, const RECT& source, const RECT* clip) const;

    XDibAPI api_;
    bool reading_ = false;
};
