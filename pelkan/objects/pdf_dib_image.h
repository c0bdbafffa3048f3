#pragma once
// An image XObject filled from a device-independent bitmap in memory, as
// 8-bit RGB samples. The conversion itself embeds pictures through files
// (pdf_image_objects.h); this serves callers that hold a bitmap already.

#include <win/types.h>

#include <cstdint>

#include "objects/pdf_numbered_object.h"

class CPdfImgObject : public CPdfObject {
public:
    // /Type /XObject and /Subtype /Image.
    explicit CPdfImgObject(int number);

    // `header` is followed at once by its palette of blue, green, red,
    // reserved entries; `rows` are stored bottom-up, each padded to 4 bytes.
    // Adds Width, Height, ColorSpace /DeviceRGB and BitsPerComponent 8, and
    // appends every pixel top row first as red, green, blue. False, with
    // nothing added, unless the bitmap is uncompressed, 1, 4, 8 or 24 bits
    // deep and of positive size. A palette index past the palette's colours
    // gives black.
    bool SetDib(const BITMAPINFOHEADER* header, const uint8_t* rows);

private:
    tagPdfObjectParm parm_;
};
