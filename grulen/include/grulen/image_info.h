#pragma once
// The description of an image that the grey TIFF reader and writer exchange.

#include <cstdint>

struct ImageInfo {
    uint16_t height;       // rows
    uint16_t width;        // pixels
    uint16_t bytesPerRow;
    uint16_t bitsPerPixel;
    uint16_t planes;       // 1 for writing; the reader leaves it 0
    uint16_t xDpi;
    uint16_t yDpi;
    uint8_t photometric;   // 0: white is zero, 1: black is zero
};
