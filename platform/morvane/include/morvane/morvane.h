#pragma once
// The image source: serves a picture read from another producer turned by a
// small angle, as reading methods of the image transfer handshake. Prepare
// it with MorvaneInit, then read through MorvaneImageOpen, MorvaneImageRead
// and MorvaneImageClose (negotiate, transfer and close). The producer is
// read whole when the source offers its picture. One source at a time: the
// callbacks carry no context.

#include <cstdint>

#include "fotrex/raster.h"
#include "grulen/image_transfer.h"
#include "morvane_export.h"

// The producer to read, by its negotiate (open), transfer (read) and close
// entries, and the angle: value / 1024 radian. Non-zero when the entries
// can be read (open and read are required).
MORVANE_EXPORT int16_t MorvaneInit(int16_t value, int (*open)(tagImgInfo*), int32_t (*read)(void*, int32_t),
                                   void (*close)());

MORVANE_EXPORT int MorvaneImageOpen(tagImgInfo* info);
MORVANE_EXPORT int32_t MorvaneImageRead(void* buffer, int32_t length);
MORVANE_EXPORT void MorvaneImageClose();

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
