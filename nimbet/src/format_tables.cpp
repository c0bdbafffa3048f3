#include "format_tables.h"

#include <algorithm>
#include <cstring>

#include "common/cp1251_case.h"

namespace nimbet {

namespace {

// The records stand as callers have always seen them, quirks included: the
// readable DIB pattern has a doubled star, two readable records share the
// name "X-Window Bitmap", the writable PostScript record cannot be written
// and so is never listed, and the writable "Lumbrix 2xx" shares its kit
// number with the X-Window pixmap before it, which a search by number finds
// first.
constexpr tagNimbetFormat kReadable[] = {
    {0, 0, "*.*", "All Files", 0x1D, 0},
    {40, 0, "*.tif", "TIFF Files", 0x3D, 0},
    {58, 0, "*.raw", "RAW Files", 0x3D, 0},
    {2, 0, "*.bmp;*.rle", "MS Windows Bitmap", 0x21D, 0},
    {9, 0, "**.dib", "MS Windows DIB", 0x21D, 0},
    {31, 0, "*.pcx", "MS Windows PCX", 0x1D, 0},
    {39, 0, "*.tga", "TrueVision TARGA", 0x21D, 0},
    {14, 0, "*.gif", "CompuServe GIF", 0x1D, 0},
    {42, 0, "*.wpg", "WordPerfect Graphics", 0x1D, 0},
    {44, 0, "*.wmf", "Windows Metafile", 0x1D, 0},
    {8, 0, "*.dcx", "DCX Fax multipage format", 0x29, 0},
    {21, 0, "*.jpg", "JPEG compressed image", 0x15, 0},
    {10, 0, "*.eps", "Encapsulated PostScript", 0x9, 0},
    {4, 0, "*.cal", "CALS", 0x9, 0},
    {43, 0, "*.xbm", "X-Window Bitmap", 0x9, 0},
    {15, 0, "*.gx2", "GX2", 0x9, 0},
    {22, 0, "*.kfx", "Kofax format", 0x9, 0},
    {17, 0, "*.ico", "Icon file", 0x9, 0},
    {5, 0, "*.clp", "CLIP", 0x9, 0},
    {25, 0, "*.msp", "MSP", 0x9, 0},
    {7, 0, "*.cut", "HALO Cut", 0x9, 0},
    {45, 0, "*.xpm", "X-Window Bitmap", 0x9, 0},
    {47, 0, "*.xwd", "XWD", 0x9, 0},
    {29, 0, "*.pcd", "Kodak Photo CD", 0x15, 0},
    {36, 0, "*.psd", "Adobe PhotoShop", 0x9, 0},
};
static_assert(std::size(kReadable) == 25);

constexpr tagNimbetFormat kWritable[] = {
    {0, 0, "*.*", "Type determined by extension", 0x1F, 0},
    {40, 0, "*.tif;*.raw", "TIFF Uncompressed", 0x3F, 0},
    {40, 2, "*.tif", "TIFF Huffman Packed", 0xB, 0},
    {40, 3, "*.tif", "TIFF Group 3 Fax", 0xB, 0},
    {40, 8, "*.tif", "TIFF LZW Compressed", 0x3F, 0},
    {40, 4, "*.tif", "TIFF Group 4 Fax", 0xB, 0},
    {40, 6, "*.tif", "TIFF JPEG Compressed", 0x17, 0},
    {40, 1, "*.tif", "TIFF PackBits", 0xB, 0},
    {2, 0, "*.bmp;*.dib", "Windows Bitmap", 0xA1F, 0},
    {3, 3, "*.bmp", "CCITT_G3 Compressed Bitmap", 0xA1F, 0},
    {2, 7, "*.rle", "RLE Compressed Bitmap", 0x21F, 0},
    {31, 0, "*.pcx", "Windows PCX", 0x81F, 0},
    {44, 0, "*.wmf", "Windows Metafile", 0x21F, 0},
    {8, 0, "*.dcx", "DCX Fax multipage format", 0x2B, 0},
    {5, 0, "*.clp", "Clipboard format", 0x20F, 0},
    {39, 0, "*.tga", "TrueVision TARGA", 0xA17, 0},
    {14, 0, "*.gif", "CompuServe GIF", 0x17, 0},
    {21, 0, "*.jpg", "JPEG compressed image", 0x817, 0},
    {21, 17, "*.jpg", "JPEG progress compressed", 0x817, 0},
    {10, 0, "*.eps", "Encapsulated PostScript", 0xD, 0},
    {30, 0, "*.pct", "Macintosh PICT", 0x41F, 0},
    {4, 0, "*.cal", "CALS Raster", 0x40B, 0},
    {43, 0, "*.xbm", "X-Window Bitmap", 0x40B, 0},
    {45, 0, "*.xpm", "X-Window pixmap", 0xB, 0},
    {47, 0, "*.xwd", "X-Window dump", 0xB, 0},
    {36, 0, "*.psd", "Adobe PhotoShop", 0x41F, 0},
    {45, 0, "*.2xx", "Lumbrix 2xx", 0x3, 0},
};
static_assert(std::size(kWritable) == 27);

// One pattern of a ";"-separated list equal to wanted.
bool listsPattern(const char (&patterns)[32], const std::string& wanted)
{
    const std::string list(patterns, strnlen(patterns, sizeof patterns));
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (list.compare(start, end - start, wanted) == 0)
            return true;
        if (end == list.size())
            return false;
        start = end + 1;
    }
}

} // namespace

std::span<const tagNimbetFormat> readableFormats() { return kReadable; }
std::span<const tagNimbetFormat> writableFormats() { return kWritable; }

uint32_t writableFormatFlags(uint32_t number)
{
    for (const tagNimbetFormat& record : kWritable)
        if (formatNumber(record) == number)
            return record.flags;
    return 0;
}

uint32_t writableFormatByExtension(const std::string& path)
{
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return 0;
    const std::string wanted = "*" + common::cp1251ToLower(path.substr(dot));
    for (const tagNimbetFormat& record : kWritable)
        if (formatNumber(record) != 0 && (record.flags & FD_WRITEAVAIL) && listsPattern(record.patterns, wanted))
            return formatNumber(record);
    return 0;
}

} // namespace nimbet
