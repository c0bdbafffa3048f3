#pragma once
// The one layout of grey TIFF file the library writes: a little-endian
// header, the software text, an IFD of 14 entries in a fixed order, the two
// resolutions, then one uncompressed strip of 8-bit pixels from offset 236.

#include <cstddef>
#include <cstdint>

namespace grulen::detail {

enum TifTag : uint16_t {
    TIF_NEW_SUBFILE_TYPE = 254,
    TIF_IMAGE_WIDTH = 256,
    TIF_IMAGE_LENGTH = 257,
    TIF_BITS_PER_SAMPLE = 258,
    TIF_COMPRESSION = 259,
    TIF_PHOTOMETRIC = 262,
    TIF_STRIP_OFFSETS = 273,
    TIF_ORIENTATION = 274,
    TIF_SAMPLES_PER_PIXEL = 277,
    TIF_ROWS_PER_STRIP = 278,
    TIF_STRIP_BYTE_COUNTS = 279,
    TIF_X_RESOLUTION = 282,
    TIF_Y_RESOLUTION = 283,
    TIF_RESOLUTION_UNIT = 296,
    TIF_SOFTWARE = 305,
};

enum TifType : uint16_t {
    TIF_ASCII = 2,
    TIF_SHORT = 3,
    TIF_LONG = 4,
    TIF_RATIONAL = 5,
};

inline constexpr uint16_t kTifLittleEndian = 0x4949; // "II"
inline constexpr uint16_t kTifVersion = 42;
inline constexpr char kGreyTifSoftware[] = "Lumbrix TIFF writer, 8-bit grey image";
inline constexpr uint16_t kGreyTifEntries = 14;

#pragma pack(push, 1)
struct tagTifEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value; // a SHORT value in the low two bytes, the high two zero
};

struct tagGreyTifHead {
    uint16_t byteOrder;
    uint16_t version;
    uint32_t ifdOffset;
    char software[sizeof kGreyTifSoftware];
    uint16_t entryCount;
    tagTifEntry entries[kGreyTifEntries];
    uint32_t nextIfd;
    uint32_t xResolution[2]; // numerator, denominator
    uint32_t yResolution[2];
};
#pragma pack(pop)

static_assert(sizeof(tagTifEntry) == 12);
static_assert(sizeof kGreyTifSoftware == 38);
static_assert(sizeof(tagGreyTifHead) == 236);
static_assert(offsetof(tagGreyTifHead, ifdOffset) == 4);
static_assert(offsetof(tagGreyTifHead, software) == 8);
static_assert(offsetof(tagGreyTifHead, entryCount) == 46);
static_assert(offsetof(tagGreyTifHead, entries) == 48);
static_assert(offsetof(tagGreyTifHead, nextIfd) == 216);
static_assert(offsetof(tagGreyTifHead, xResolution) == 220);
static_assert(offsetof(tagGreyTifHead, yResolution) == 228);

inline constexpr uint32_t kGreyTifStrip = sizeof(tagGreyTifHead);

} // namespace grulen::detail
