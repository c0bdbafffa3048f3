#pragma once
// The image source: serves a picture read from another producer turned by a
// small angle. It speaks two tongues, chosen by the MorvaneInit that
// prepares it: the reading methods of the image transfer handshake
// (negotiate, transfer and close), and the page reader of the barcode
// recognizers (open, read and close of tagImageAccess). Either way the
// producer is read whole when the source is opened. One source at a time:
// the callbacks carry no context.

#include <cstdint>

#include "fotrex/raster.h"
#include "grulen/image_transfer.h"
#include "morvane_export.h"

// The barcode page reader's description of an image (common/image_access.h).
// Only named here: the image source's users include other readers that call
// their own record tagImageAccess.
struct tagBarImageInfo;

// The producer to read, by its negotiate (open), transfer (read) and close
// entries, and the angle: value / 1024 radian. Non-zero when the entries
// can be read (open and read are required).
MORVANE_EXPORT int16_t MorvaneInit(int16_t value, int (*open)(tagImgInfo*), int32_t (*read)(void*, int32_t),
                                   void (*close)());

MORVANE_EXPORT int MorvaneImageOpen(tagImgInfo* info);
MORVANE_EXPORT int32_t MorvaneImageRead(void* buffer, int32_t length);

// The barcode page reader to read, by its open, read and close entries, and
// the skew: output pixel (x, y) takes the producer's pixel at
// Point16Rotate((x, y), -skew), both counted from the top-left corner, so a
// caller that passes minus a page's skew gets its bars upright. Pixels from
// outside the producer's picture are set bits: the recognizers turn zones
// that hold white as set bits.
// Non-zero when the entries can be read (open and read are required).
MORVANE_EXPORT int16_t MorvaneInit(int skew, int16_t (*open)(tagBarImageInfo*), int16_t (*read)(uint8_t*, int32_t),
                                   int16_t (*close)());

// Opens the producer, reads it whole and turns it. The picture keeps the
// producer's size, resolution and origin; its lines start at bit 0, are
// (width + 7) / 8 bytes long and hold the producer's bits as they read
// after its own inversion, so bInvert is 0. 0 when the producer fails or
// describes lines it cannot hold, or the source is open already.
MORVANE_EXPORT int16_t MorvaneImageOpen(tagBarImageInfo* info);

// Whole lines in sequence, as many as `bytes` holds (at most 32767 bytes a
// call); the bytes delivered, 0 at the end or when the source is not open.
MORVANE_EXPORT int16_t MorvaneImageRead(uint8_t* buffer, int32_t bytes);

// Ends either reading: the handshake's, or the page reader's with the
// producer's close, whose result it returns (1 when nothing was open or the
// producer has no close).
MORVANE_EXPORT int16_t MorvaneImageClose();

namespace morvane {

// Turns rows of packed 1- or 8-bit pixels by value / 1024 radian about the
// top-left corner, into rows of the same size: output pixel (x, y) takes the
// source pixel nearest to (x, y) rotated by -value / 1024 radian about
// (0, 0), and `white` where that lies outside the picture. Value 0 copies.
MORVANE_EXPORT void RotateRows(const uint8_t* source, uint32_t sourceStride, uint8_t* target, uint32_t targetStride,
                               int32_t width, int32_t height, int bits, uint32_t white, int32_t value);

// The same for a raster, white being its largest value.
MORVANE_EXPORT fotrex::GreyRaster RotateRaster(const fotrex::GreyRaster& source, int32_t value);

} // namespace morvane
