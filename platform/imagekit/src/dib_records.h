#pragma once
// The Windows bitmap records as they lie in BMP files and packed DIBs.

#include <cstddef>
#include <cstdint>

namespace imagekit::detail {

#pragma pack(push, 1)
struct BitmapFileHeader {
    uint16_t type; // "BM"
    uint32_t size;
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t offBits; // from the start of the file to the pixels
};

// The 12-byte header of OS/2 1.x and Windows 2 bitmaps.
struct BitmapCoreHeader {
    uint32_t size;
    uint16_t width;
    uint16_t height;
    uint16_t planes;
    uint16_t bitCount;
};

struct BitmapInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height; // negative: rows stored top first
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
#pragma pack(pop)

static_assert(sizeof(BitmapFileHeader) == 14);
static_assert(offsetof(BitmapFileHeader, offBits) == 10);
static_assert(sizeof(BitmapCoreHeader) == 12);
static_assert(offsetof(BitmapCoreHeader, bitCount) == 10);
static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(offsetof(BitmapInfoHeader, compression) == 16);
static_assert(offsetof(BitmapInfoHeader, xPelsPerMeter) == 24);
static_assert(offsetof(BitmapInfoHeader, clrUsed) == 32);

inline constexpr uint16_t kBitmapSignature = 0x4D42; // "BM"

enum DibCompression : uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiJpeg = 4,
    kBiPng = 5,
    kBiAlphaBitfields = 6,
};

} // namespace imagekit::detail
