// The formats the library offers its callers, named and flagged as in the
// engine's format tables, each listed only when the imaging kit of this
// build handles it.

#include "no_throw.h"

#include <pexlo/xdib_io.h>

#include <imagekit/format.h>

#include <array>

namespace {

namespace f = imagekit::format;

// The strings are literals that live as long as the program, so the text pointers of a copied row
// stay valid after the row lists built below are gone.
struct FormatRow {
    uint32_t format;
    uint32_t depths;
    // Filter tests these bits against a caller's selector; a row passes when it has all the bits
    // asked for.
    uint32_t flags;
    const char* name;
    const char* patterns;
    const char* extension;
};

constexpr uint32_t kOneBit = PEXLO_DEPTH_1;
constexpr uint32_t kAll = PEXLO_DEPTH_ALL;

// Row 0 stands for every file: it opens the read filter and is no format.
constexpr std::array kReadRows{
    FormatRow{f::None, kAll, 0x1D, "All Files", "*.*", ""},
    FormatRow{f::Tiff, kAll, 0x3D, "TIFF Files", "*.tif", "tif"},
    FormatRow{f::Bmp, kAll, 0x21D, "MS Windows Bitmap", "*.bmp;*.rle", "bmp"},
    FormatRow{f::Dib, kAll, 0x21D, "MS Windows DIB", "*.dib", "dib"},
    FormatRow{f::Pcx, kAll, 0x1D, "MS Windows PCX", "*.pcx", "pcx"},
    FormatRow{f::Tga, kAll, 0x21D, "TrueVision TARGA", "*.tga", "tga"},
    FormatRow{f::Gif, kAll, 0x1D, "CompuServe GIF", "*.gif", "gif"},
    FormatRow{f::Dcx, kAll, 0x29, "DCX Fax multipage format", "*.dcx", "dcx"},
    FormatRow{f::Jpeg, kAll, 0x15, "JPEG compressed image", "*.jpg", "jpg"},
    FormatRow{f::Png, kAll, 0x1D, "Portable Network Graphics", "*.png", "png"},
};

// The order here is visible to callers: GetWriteFormat counts its index along it and
// GetWriteFilter returns its format numbers in it. A row the kit cannot write drops out and the
// ones after it move up, so an index has a meaning only together with the build that gave it.
constexpr std::array kWriteRows{
    FormatRow{f::Tiff, kAll, 0x3F, "TIFF Uncompressed", "*.tif;*.raw", "tif"},
    FormatRow{f::TiffHuffman, kOneBit, 0xB, "TIFF Huffman Packed", "*.tif", "tif"},
    FormatRow{f::TiffG3, kOneBit, 0xB, "TIFF Group 3 Fax", "*.tif", "tif"},
    FormatRow{f::TiffLzw, kAll, 0x3F, "TIFF LZW Compressed", "*.tif", "tif"},
    FormatRow{f::TiffG4, kOneBit, 0xB, "TIFF Group 4 Fax", "*.tif", "tif"},
    FormatRow{f::TiffJpeg, kAll, 0x17, "TIFF JPEG Compressed", "*.tif", "tif"},
    FormatRow{f::TiffPackBits, kAll, 0xB, "TIFF PackBits", "*.tif", "tif"},
    FormatRow{f::Bmp, kAll, 0xA1F, "Windows Bitmap", "*.bmp;*.dib", "bmp"},
    FormatRow{f::BmpRle, PEXLO_DEPTH_4 | PEXLO_DEPTH_8, 0x21F, "RLE Compressed Bitmap", "*.rle", "rle"},
    FormatRow{f::Pcx, kAll, 0x81F, "Windows PCX", "*.pcx", "pcx"},
    FormatRow{f::Dcx, kAll, 0x2B, "DCX Fax multipage format", "*.dcx", "dcx"},
    FormatRow{f::Tga, kAll, 0xA17, "TrueVision TARGA", "*.tga", "tga"},
    FormatRow{f::Gif, kOneBit | PEXLO_DEPTH_4 | PEXLO_DEPTH_8, 0x17, "CompuServe GIF", "*.gif", "gif"},
    FormatRow{f::Jpeg, kAll, 0x817, "JPEG compressed image", "*.jpg", "jpg"},
    FormatRow{f::JpegProgressive, kAll, 0x817, "JPEG progress compressed", "*.jpg", "jpg"},
    FormatRow{f::Png, kAll, 0x17, "Portable Network Graphics", "*.png", "png"},
};

// The list keeps the table's order and holds pointers into `rows`, so the rows must outlive it.
// Both tables here are constants of namespace scope, which do.
template <class Wanted>
std::vector<const FormatRow*> Available(std::span<const FormatRow> rows, Wanted wanted)
{
    std::vector<const FormatRow*> list;
    for (const FormatRow& row : rows)
        if (wanted(row))
            list.push_back(&row);
    return list;
}

std::vector<const FormatRow*> Readable(bool withAllFiles)
{
    return Available(kReadRows, [&](const FormatRow& row) {
        // The row for every file has no format to ask the kit about, so the caller's flag alone
        // decides on it.
        return row.format == f::None ? withAllFiles : imagekit::canRead(row.format);
    });
}

std::vector<const FormatRow*> Writable()
{
    return Available(kWriteRows, [](const FormatRow& row) { return imagekit::canWrite(row.format); });
}

// Joins "name|patterns|" for each row that passes, as in "MS Windows PCX|*.pcx|", and gives an
// empty text when none does. `formats` may be null when the caller does not need the numbers.
std::string Filter(const std::vector<const FormatRow*>& rows, uint32_t required, std::vector<uint32_t>* formats)
{
    std::string text;
    for (const FormatRow* row : rows) {
        // Every required bit must be present, not just one of them. With 0x09 required, flags 0x1D
        // pass (0x1D & 0x09 is 0x09) while 0x15 leaves 0x01 and the row is skipped.
        if ((row->flags & required) != required)
            continue;
        text.append(row->name).append("|").append(row->patterns).append("|");
        // Pushed once for each pair of texts, so the number at position n belongs to the n-th
        // entry of the filter.
        if (formats)
            formats->push_back(row->format);
    }
    return text;
}

} // namespace

bool XDibIO::GetWriteFormat(int32_t index, int32_t& count, tSaveFormatInfo& info)
{
    // Set before the guarded call, so that a count of 0 is what the caller sees when building the
    // list runs out of memory.
    count = 0;
    return pexlo::NoThrow(false, [&] { return WriteFormat(index, count, info); });
}

bool XDibIO::GetBriefFormat(int32_t index, int32_t& count, tBriefFormatInfo& info)
{
    count = 0;
    return pexlo::NoThrow(false, [&] { return BriefFormat(index, count, info); });
}

std::string XDibIO::GetReadFilter(uint16_t selector)
{
    // The read bit is forced on and the write bit taken out, so a selector that carries the write
    // bit does not exclude read rows for lacking it.
    const uint32_t required = (selector | PEXLO_FD_READAVAIL) & ~PEXLO_FD_WRITEAVAIL;
    return pexlo::NoThrow(std::string(), [&] { return Filter(Readable(true), required, nullptr); });
}

// `formats` is emptied first, so numbers from an earlier call never mix with the new ones.
std::string XDibIO::GetWriteFilter(uint16_t selector, std::vector<uint32_t>& formats)
{
    formats.clear();
    // The mirror of the read filter: the write bit is required and the read bit is dropped.
    const uint32_t required = (selector | PEXLO_FD_WRITEAVAIL) & ~PEXLO_FD_READAVAIL;
    std::string text = pexlo::NoThrow(std::string(), [&] { return Filter(Writable(), required, &formats); });
    if (text.empty())
        formats.clear();  // numbers pushed before running out of memory mean nothing without their text
    return text;
}

bool XDibIO::WriteFormat(int32_t index, int32_t& count, tSaveFormatInfo& info)
{
    const auto rows = Writable();
    // The count is set before the index is checked, so a call with index -1 fails but still tells
    // how many formats there are. If the kit writes all 16 rows, valid indexes run from 0 to 15.
    // `info` is left alone on failure.
    count = static_cast<int32_t>(rows.size());
    if (index < 0 || index >= count)
        return false;
    const FormatRow& row = *rows[static_cast<std::size_t>(index)];
    info = tSaveFormatInfo{row.format, row.depths, row.flags, row.name, row.patterns, row.extension};
    return true;
}

bool XDibIO::BriefFormat(int32_t index, int32_t& count, tBriefFormatInfo& info)
{
    // Without the row for every file, index 0 is the first real format. If the kit reads all of
    // them, the count is 9 although the table has 10 rows.
    const auto rows = Readable(false);
    count = static_cast<int32_t>(rows.size());
    if (index < 0 || index >= count)
        return false;
    const FormatRow& row = *rows[static_cast<std::size_t>(index)];
    info = tBriefFormatInfo{row.format, row.name, row.patterns, row.extension};
    return true;
}
