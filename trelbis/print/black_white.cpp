/*
 * Builds empty one-bit bitmaps in global memory and writes packed module rows to disk as a TIFF or
 * as text. The two dumps share the row size from RowBytes, gather the whole output in a string and
 * only then pass it to Write, so input refused by their size checks never touches the disk.
 * CreateBlackWhite stands apart: it works out its sizes in 64 bits, checks them, and only then
 * allocates. Polarity differs between the two sides: a set module bit is dark, while colour 1 of
 * the bitmap is white.
 */
#include "print/black_white.h"

#include "support/bar_files.h"

#include <common/replace_file.h>
#include <win/dib_stride.h>
#include <win/global_memory.h>
#include <win/types.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr int kColours = 2;
// 40 bytes of header and two 4-byte colours put the pixel bits at byte 48.
constexpr size_t kBitsOffset = sizeof(BITMAPINFOHEADER) + kColours * sizeof(RGBQUAD);
constexpr uint64_t kLargestBlock = 0x7FFFFFFF;

// Gives one byte more than the modules need: 15 modules take 30 >> 3 = 3 bytes, 16 also take 3,
// and 17 take 4.
uint64_t RowBytes(int width) { return (static_cast<uint64_t>(width) + 15) >> 3; }

// The low three bits of x count from the top of the byte: x = 10 tests mask 0x20 in byte 1.
bool IsSet(const unsigned char* row, int x) { return row[x >> 3] & (0x80u >> (x & 7)); }

// The TIFF file up to its pixel bits: header, one directory of 18 entries,
// the two resolutions.
enum : uint16_t { kShort = 3, kLong = 4, kRational = 5 };

#pragma pack(push, 1)
struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value; // a SHORT sits in the low half
};
// Copied to the file as it lies in memory, so it must stay packed. A further entry changes the
// array size, entryCount and the offsets asserted below.
struct BlackWhiteTiffHead {
    char byteOrder[2];
    uint16_t magic;
    uint32_t firstDirectory;
    uint16_t entryCount;
    TiffEntry entries[18];
    uint32_t nextDirectory;
    uint32_t xResolution[2];
    uint32_t yResolution[2];
};
#pragma pack(pop)
static_assert(sizeof(TiffEntry) == 12);
static_assert(offsetof(BlackWhiteTiffHead, entryCount) == 8);
static_assert(offsetof(BlackWhiteTiffHead, entries) == 10);
static_assert(offsetof(BlackWhiteTiffHead, nextDirectory) == 226);
static_assert(offsetof(BlackWhiteTiffHead, xResolution) == 230);
static_assert(offsetof(BlackWhiteTiffHead, yResolution) == 238);
static_assert(sizeof(BlackWhiteTiffHead) == 246);

// Entries must stay in ascending tag order, as TIFF demands. A rational does not fit in an entry,
// so 282 and 283 hold file offsets, 230 and 238, of value pairs with denominator 1.
BlackWhiteTiffHead TiffHead(uint32_t imageWidth, uint32_t height, uint32_t stripBytes, int xResolution,
                            int yResolution)
{
    constexpr uint32_t kRationals = offsetof(BlackWhiteTiffHead, xResolution);
    BlackWhiteTiffHead head{{'I', 'I'}, 42, 8, 18,
        {
            {255, kShort, 1, 1},     // subfile type
            {256, kShort, 1, imageWidth},
            {257, kShort, 1, height},
            {258, kShort, 1, 1},     // bits per sample
            {259, kShort, 1, 1},     // no compression
            {262, kShort, 1, 0},     // a set bit is black
            {263, kShort, 1, 1},     // thresholding
            {266, kShort, 1, 1},     // fill order
            {273, kLong, 1, sizeof(BlackWhiteTiffHead)}, // the strip follows
            {274, kShort, 1, 1},     // orientation
            {277, kShort, 1, 1},     // samples per pixel
            {278, kLong, 1, height}, // rows per strip
            {279, kLong, 1, stripBytes},
            {280, kShort, 1, 0},     // smallest sample value
            {281, kShort, 1, 1},     // largest sample value
            {282, kRational, 1, kRationals},
            {283, kRational, 1, kRationals + 8},
            {284, kShort, 1, 1},     // planar configuration
        },
        0,
        {static_cast<uint32_t>(xResolution), 1},
        {static_cast<uint32_t>(yResolution), 1}};
    return head;
}

bool Write(const char* path, const std::string& bytes)
{
    // Without a native path nothing is written; replaceFile reports success as 0.
    const std::optional<std::string> native = BarPathForWriting(path);
    return native && common::replaceFile(*native, bytes) == 0;
}

} // namespace

DibInfo* CreateBlackWhite(int width, int height, int xPelsPerMeter, int yPelsPerMeter)
{
    // INT32_MIN is refused because negating it would overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return nullptr;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    const uint64_t lineBytes = DibStride(static_cast<uint64_t>(width), 1);
    const uint64_t blockBytes = rows * lineBytes + kBitsOffset;
    if (blockBytes > kLargestBlock)
        return nullptr;
    // GHND zeroes the block, so only the header and colours are filled in and each pixel starts as
    // colour 0.
    HGLOBAL block = GlobalAlloc(GHND, blockBytes);
    if (!block)
        return nullptr;
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    if (!data) {
        GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rows * lineBytes);
    header.biXPelsPerMeter = xPelsPerMeter;
    header.biYPelsPerMeter = yPelsPerMeter;
    header.biClrUsed = kColours;
    header.biClrImportant = kColours;
    std::memcpy(data, &header, sizeof header);
    // RGBQUAD order is blue, green, red, reserved.
    const RGBQUAD colours[kColours] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(data + sizeof header, colours, sizeof colours);
    return reinterpret_cast<DibInfo*>(data);
}

bool WriteBlackWhiteTiff(const char* path, int16_t width, int16_t height, int16_t xResolution,
                         int16_t yResolution, const unsigned char* bits)
{
    if (width <= 0 || height <= 0 || !bits)
        return false;
    // The spare bits count as pixels: width 15 gives 3 bytes and a 24-pixel image. Even width
    // 32767 gives 4097 bytes or 32776 pixels, which still fits a SHORT entry.
    const uint32_t rowBytes = static_cast<uint32_t>(RowBytes(width));
    const uint32_t stripBytes = rowBytes * static_cast<uint32_t>(height);
    const BlackWhiteTiffHead head = TiffHead(rowBytes * 8, static_cast<uint32_t>(height), stripBytes, xResolution,
                                             yResolution);
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
    bytes.append(reinterpret_cast<const char*>(bits), stripBytes);
    return Write(path, bytes);
}

bool WriteBlackWhiteText(const char* path, int width, int height, const unsigned char* bits)
{
    if (width <= 0 || height <= 0 || width > kBlackWhiteTextMaxWidth || !bits)
        return false;
    const uint64_t rowBytes = RowBytes(width);
    std::string text;
    // One character a module and the line end.
    text.reserve(static_cast<size_t>(height) * (width + 1));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = bits + y * rowBytes;
        for (int x = 0; x < width; ++x)
            text += IsSet(row, x) ? 'X' : ' ';
        text += '\n';
    }
    return Write(path, text);
}
