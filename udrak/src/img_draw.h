#pragma once
// Window drawing of produced images: WImgDraw paints a rectangle of an image
// into a window through a producer, a line pool, a device-dependent bitmap
// and a stretch onto the window's context, cutting large requests into
// halves by rows; it also clears the window around an image.

#include <cstdint>

#include "gdi/cdc.h"
#include "grulen/geometry/rect.h"
#include "img_producer.h"

// A producer's pool for as long as the holder lives.
class ImgPoolHolder {
public:
    ImgPoolHolder(ImgProducer* producer, IPoint* size, int bits, int align, void* external);
    ~ImgPoolHolder();
    ImgPoolHolder(const ImgPoolHolder&) = delete;
    ImgPoolHolder& operator=(const ImgPoolHolder&) = delete;

    ImgPool* Pool() const { return pool_; }
    int operator!() const { return !pool_ || !pool_->IsReady(); }

private:
    ImgPool* pool_;
    ImgProducer* producer_;
};

// What a device can draw.
struct DeviceCaps {
    int paletteSize = 0;   // SIZEPALETTE on a palette device, else 0
    int diBitmaps = 0;     // RC_DI_BITMAP
    int stretchDib = 0;    // RC_STRETCHDIB
    int planes = 0;
    int bitsPerPixel = 0;
    int valid = 0;         // 1 once filled

    void Query(HDC dc);
};

// The drawing settings, shared through a virtual base.
struct ImgDrawSettings {
    uint32_t rop = 0x00CC0020;  // raster operation of the final stretch (SRCCOPY)
    int positive = 1;           // 0: black-and-white blocks are copied inverted
    int depth = 8;              // the device's colour depth, bits per pixel
};

class WImgDraw : public virtual ImgDrawSettings {
public:
    // target: the window's context; palette: the window's palette, or null.
    // Grey rows index 64 entries of the palette (grey level >> 2).
    WImgDraw(HDC target, HPALETTE palette) : target_(target), palette_(palette) {}
    virtual ~WImgDraw() = default;
    WImgDraw(const WImgDraw&) = delete;
    WImgDraw& operator=(const WImgDraw&) = delete;

    // Fills outer except hole with white.
    int FillBackground(const tagRect16& outer, const tagRect16& hole);
    // Paints src (image coordinates) of p's image into dst (window
    // coordinates), both inclusive.
    int Draw(const IRect& dst, const IRect& src, ImgProducer* p);

    virtual int DrawBlock(HDC mem, const IRect& dst, const IRect& src, ImgProducer* p);
    virtual int FillBitmap(HDC mem, HBITMAP bmp, IPoint* size, ImgPool* pool, ImgProducer* p);
    virtual int FillBitmapBW(HDC mem, HBITMAP bmp, IPoint* size, ImgPool* pool, ImgProducer* p);
    virtual int FillBitmapGrey(HDC mem, HBITMAP bmp, IPoint* size, ImgPool* pool, ImgProducer* p);
    virtual int FillBitmapGrey8(HDC mem, HBITMAP bmp, IPoint* size, ImgPool* pool, ImgProducer* p);

protected:
    HDC target_;
    HPALETTE palette_;
};
