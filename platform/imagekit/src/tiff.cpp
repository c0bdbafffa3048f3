// TIFF through libtiff, from and to memory (tiff_handle.h).

#include "codec.h"
#include "kit_error.h"
#include "pixels.h"
#include "tiff_handle.h"
#include "tiff_rgba.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>

namespace imagekit::detail {

namespace {

constexpr const char* kModule = kTiffModule;

bool tiffMatches(Bytes data)
{
    if (data.size() < 8)
        return false;
    const bool little = data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0;
    const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42;
    const bool bigLittle = data[0] == 'I' && data[1] == 'I' && data[2] == 43 && data[3] == 0;
    const bool bigBig = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 43;
    return little || big || bigLittle || bigBig;
}

Result<int> tiffPageCount(Bytes data, const Limits& limits)
{
    Tiff tiff(data, nullptr, limits);
    if (!tiff)
        return tiff.failure(ErrorCode::Corrupt, "not a readable TIFF");
    const tdir_t count = TIFFNumberOfDirectories(tiff.get());
    if (count == 0)
        return tiff.failure(ErrorCode::Corrupt, "no image directory");
    if (tiff.cut())
        return tiff.failure(ErrorCode::Truncated, "file cut off");
    return static_cast<int>(std::min<tdir_t>(count, INT32_MAX));
}

// An unsigned integer of `bytes` bytes at `at` in the file's byte order.
bool readUnsigned(Bytes data, uint64_t at, std::size_t bytes, bool bigEndian, uint64_t& value)
{
    if (at > data.size() || data.size() - at < bytes)
        return false;
    value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::size_t shift = 8 * (bigEndian ? bytes - 1 - i : i);
        value |= uint64_t{data[at + i]} << shift;
    }
    return true;
}

// Where the directories lie, in the order of their chain, by the entry
// counts and links alone (libtiff's own walk counts them the same way but
// keeps no offsets); it stops at the first link it cannot follow or that
// comes back to a directory already seen.
std::vector<uint64_t> directoryOffsets(Bytes data, std::size_t most)
{
    std::vector<uint64_t> offsets;
    if (data.size() < 8)
        return offsets;
    const bool bigEndian = data[0] == 'M';
    const bool big = (bigEndian ? data[3] : data[2]) == 43;
    const std::size_t countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, linkBytes = big ? 8 : 4;
    uint64_t next = 0;
    if (!readUnsigned(data, big ? 8 : 4, linkBytes, bigEndian, next))
        return offsets;
    std::unordered_set<uint64_t> seen;
    while (next != 0 && offsets.size() < most && seen.insert(next).second) {
        uint64_t entries = 0, link = 0;
        if (!readUnsigned(data, next, countBytes, bigEndian, entries) || entries > data.size() / entryBytes ||
            !readUnsigned(data, next + countBytes + entries * entryBytes, linkBytes, bigEndian, link))
            break;
        offsets.push_back(next);
        next = link;
    }
    return offsets;
}

// Where each page's directory starts; a page past the walk's end (libtiff
// may count one it cannot place) is found by its number.
Result<std::vector<uint64_t>> tiffPages(Bytes data, const Limits& limits)
{
    auto count = tiffPageCount(data, limits);
    if (!count)
        return count.error();
    auto pages = directoryOffsets(data, static_cast<std::size_t>(count.value()));
    pages.resize(static_cast<std::size_t>(count.value()), 0);
    return pages;
}

// libtiff at the page's directory.
Result<std::unique_ptr<Tiff>> openPage(Bytes data, const PagePlace& page, const Limits& limits)
{
    if (page.start != 0) {
        auto tiff = Tiff::atPage(data, page.start, limits);
        if (!*tiff)
            return tiff->failure(ErrorCode::Corrupt, "page " + std::to_string(page.number) + " unreadable");
        return tiff;
    }
    auto tiff = std::make_unique<Tiff>(data, nullptr, limits);
    if (!*tiff)
        return tiff->failure(ErrorCode::Corrupt, "not a readable TIFF");
    if (!TIFFSetDirectory(tiff->get(), static_cast<tdir_t>(page.number)))
        return tiff->failure(ErrorCode::Corrupt, "page " + std::to_string(page.number) + " unreadable");
    return tiff;
}

// How a directory's pixels reach an Image.
enum class Road {
    Indexed, // 1, 2, 4 or 8 bits of one sample: copied, with a palette
    Grey16,  // 16-bit grey: the high byte
    Rgb8,    // 8-bit RGB, samples interleaved: reordered to blue, green, red
    Rgba,    // anything else libtiff's RGBA reader handles
};

struct Directory {
    uint32_t width = 0, height = 0;
    uint32_t tileWidth = 0, tileLength = 0; // 0 for a page in strips
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE, sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    Road road = Road::Rgba;
    PageHeader page;
};

uint16_t dpiFrom(float value, uint16_t unit)
{
    if (!(value > 0) || unit == RESUNIT_NONE)
        return 0;
    const double dpi = unit == RESUNIT_CENTIMETER ? value * 2.54 : value;
    return static_cast<uint16_t>(std::clamp(std::lround(dpi), 0L, 65535L));
}

FormatNumber encodingOf(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return format::Tiff;
    case COMPRESSION_PACKBITS: return format::TiffPackBits;
    case COMPRESSION_CCITTRLE: return format::TiffHuffman;
    case COMPRESSION_CCITTFAX3: return format::TiffG3;
    case COMPRESSION_CCITTFAX4: return format::TiffG4;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return format::TiffJpeg;
    case COMPRESSION_LZW: return format::TiffLzw;
    default: return format::Tiff;
    }
}

std::vector<Rgb> colourMap(TIFF* tif, uint16_t bits)
{
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    std::vector<Rgb> colours;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        return colours;
    const std::size_t count = std::size_t{1} << bits;
    // Some writers store 8-bit values in the 16-bit map.
    bool eightBit = true;
    for (std::size_t i = 0; i < count; ++i)
        eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
    const int shift = eightBit ? 0 : 8;
    colours.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        colours[i] = rgb(static_cast<uint8_t>(red[i] >> shift), static_cast<uint8_t>(green[i] >> shift),
                         static_cast<uint8_t>(blue[i] >> shift));
    return colours;
}

// Bytes of one row as the directory stores it: a scanline, or a row of
// tiles side by side; 0 when libtiff finds the layout unsound.
uint64_t storedRowBytes(TIFF* tif, const Directory& d)
{
    if (d.tileWidth == 0)
        return TIFFScanlineSize64(tif);
    const uint64_t across = (uint64_t{d.width} + d.tileWidth - 1) / d.tileWidth;
    return across * TIFFTileRowSize64(tif);
}

// Bytes all of the page's pixels take when stored uncompressed; 0 when
// libtiff finds the layout unsound.
uint64_t uncompressedBytes(TIFF* tif, const Directory& d)
{
    if (d.tileWidth != 0)
        return TIFFTileSize64(tif) * TIFFNumberOfTiles(tif); // edge tiles are stored whole
    const uint64_t planes = d.planar == PLANARCONFIG_SEPARATE ? d.samples : 1;
    return TIFFVStripSize64(tif, d.height) * planes;
}

// The row as stored against the limits, before anything is allocated.
Status checkStoredRow(Tiff& tiff, const Directory& d, const Limits& limits)
{
    const uint64_t row = storedRowBytes(tiff.get(), d);
    if (row == 0)
        return tiff.failure(ErrorCode::Corrupt, "row size");
    return checkRowBytes(row, limits, kModule);
}

// Bytes of a page's strips or tiles that lie in the file: a count that
// reaches past its end, or strips that share bytes, count no more than
// the file holds.
uint64_t presentBytes(Tiff& tiff)
{
    TIFF* tif = tiff.get();
    const uint32_t count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const uint64_t size = tiff.size();
    uint64_t present = 0;
    for (uint32_t i = 0; i < count && present < size; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i);
        if (offset < size)
            present += std::min(TIFFGetStrileByteCount(tif, i), size - offset);
    }
    return std::min(present, size);
}

// libtiff's LZW table takes 5119 entries and refuses a code past them, so
// the codes between two clears make at most 11.3 million bytes out of 6,943
// bytes: 1628 for each.
constexpr uint64_t kLzwMostPerByte = 1628;

// The most bytes of samples one coded byte can give. Fax codings spend a
// bit on a row at the least; JPEG a bit on a block of 64 samples (in a
// progressive DC scan; two in a sequential one), of one or two bytes each. Codings whose bound is not
// known here (ZSTD, LZMA, WebP, JBIG ...) are held to deflate's.
uint64_t mostPerCodedByte(TIFF* tif, const Directory& d)
{
    switch (d.compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS:
    case COMPRESSION_NEXT:
    case COMPRESSION_THUNDERSCAN: return kRunsMostPerByte;
    case COMPRESSION_LZW: return kLzwMostPerByte;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 8 * std::max<uint64_t>(TIFFScanlineSize64(tif), 1);
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return 8 * 64 * ((d.bits + 7u) / 8u);
    default: return kDeflateMostPerByte;
    }
}

// The page's samples against what the coded bytes present can decode to.
Status checkCodedPage(Tiff& tiff, const Directory& d)
{
    const uint64_t needed = uncompressedBytes(tiff.get(), d);
    if (needed == 0)
        return tiff.failure(ErrorCode::Corrupt, "pixel size");
    return checkCoded(needed, presentBytes(tiff), mostPerCodedByte(tiff.get(), d), kModule);
}

// The current directory: what its pixels are and how they reach an Image.
Result<Directory> readDirectory(Tiff& tiff, const Limits& limits)
{
    TIFF* tif = tiff.get();
    Directory d;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &d.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &d.height))
        return tiff.failure(ErrorCode::Corrupt, "no image size");
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &d.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &d.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &d.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &d.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &d.sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &d.orientation);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &d.photometric))
        d.photometric = d.samples >= 3 ? PHOTOMETRIC_RGB : d.bits == 1 ? PHOTOMETRIC_MINISWHITE
                                                                       : PHOTOMETRIC_MINISBLACK;

    if (TIFFIsTiled(tif) && (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &d.tileWidth) ||
                             !TIFFGetField(tif, TIFFTAG_TILELENGTH, &d.tileLength) || d.tileWidth == 0 ||
                             d.tileLength == 0))
        return tiff.failure(ErrorCode::Corrupt, "no tile size");
    // Tiles are put side by side into the page's rows, which needs each
    // tile's row to end on a byte (as the 16-pixel multiples of the format do).
    const bool tilesJoin = (uint64_t{d.tileWidth} * d.bits * d.samples) % 8 == 0;
    const bool plain = tilesJoin && d.sampleFormat == SAMPLEFORMAT_UINT && d.compression != COMPRESSION_OJPEG;
    const bool grey = d.photometric == PHOTOMETRIC_MINISBLACK || d.photometric == PHOTOMETRIC_MINISWHITE;
    int depth = 24;
    std::vector<Rgb> palette;
    if (plain && d.samples == 1 && (d.bits == 1 || d.bits == 2 || d.bits == 4 || d.bits == 8) &&
        (grey || d.photometric == PHOTOMETRIC_PALETTE)) {
        d.road = Road::Indexed;
        depth = d.bits == 2 ? 4 : d.bits;
        palette = d.photometric == PHOTOMETRIC_PALETTE
                      ? colourMap(tif, d.bits)
                      : greyLevels(1 << d.bits, d.photometric == PHOTOMETRIC_MINISWHITE);
        if (palette.empty())
            return tiff.failure(ErrorCode::Corrupt, "palette image without colour map");
    } else if (plain && d.samples == 1 && d.bits == 16 && grey) {
        d.road = Road::Grey16;
        depth = 8;
        palette = greyLevels(256, d.photometric == PHOTOMETRIC_MINISWHITE);
    } else if (plain && d.samples >= 3 && d.bits == 8 && d.photometric == PHOTOMETRIC_RGB &&
               d.planar == PLANARCONFIG_CONTIG) {
        d.road = Road::Rgb8;
    } else {
        d.road = Road::Rgba;
    }
    if (auto size = checkSize(d.width, d.height, depth, limits, kModule); !size)
        return size.error();
    if (auto row = checkStoredRow(tiff, d, limits); !row)
        return row.error();

    float xRes = 0, yRes = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xRes);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yRes);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);

    ImageHeader& h = d.page.image;
    h.width = static_cast<int32_t>(d.width);
    h.height = static_cast<int32_t>(d.height);
    h.bitsPerPixel = depth;
    h.palette = fullPalette(std::move(palette), depth);
    h.xDpi = dpiFrom(xRes, unit);
    h.yDpi = dpiFrom(yRes, unit);
    d.page.encoding = encodingOf(d.compression);
    return d;
}

// What a road keeps beside the page (a scanline, one tile, or what the
// RGBA road keeps), checked with the page before either is allocated.
Status checkWorkingBytes(Tiff& tiff, const Directory& d, const Limits& limits)
{
    if (d.road == Road::Rgba) {
        if (auto renders = checkRgba(tiff); !renders)
            return renders;
    }
    const uint64_t working = d.road == Road::Rgba ? rgbaWorkingBytes(tiff)
                             : d.tileWidth != 0  ? TIFFTileSize64(tiff.get())
                                                 : TIFFScanlineSize64(tiff.get());
    return checkBytes(working + d.page.image.stride() * uint64_t{d.height}, limits, kModule);
}

Result<PageHeader> tiffHeader(Bytes data, const PagePlace& page, const Limits& limits)
{
    auto tiff = openPage(data, page, limits);
    if (!tiff)
        return tiff.error();
    auto directory = readDirectory(**tiff, limits);
    if (!directory)
        return directory.error();
    if ((*tiff)->cut())
        return (*tiff)->failure(ErrorCode::Truncated, "file cut off");
    return directory->page;
}

// `count` pixels of a stored row, the first of them pixel `first` of the
// page's row, into that row.
void convertPixels(const Directory& d, const uint8_t* stored, uint32_t first, uint32_t count, std::span<uint8_t> row)
{
    const auto w = static_cast<int32_t>(count);
    switch (d.road) {
    case Road::Indexed: {
        // A tile's first pixel starts a byte of the page's row (readDirectory saw to that).
        const int depth = d.bits == 2 ? 4 : d.bits;
        const auto target = row.subspan(static_cast<std::size_t>(first) * depth / 8);
        if (d.bits == 2)
            widenTwoBitRow(stored, w, target);
        else
            copyPackedRow(stored, w, d.bits, target);
        break;
    }
    case Road::Grey16:
        for (int32_t x = 0; x < w; ++x) {
            uint16_t v = 0;
            std::memcpy(&v, stored + 2 * x, 2); // libtiff has put it in host order
            row[first + x] = static_cast<uint8_t>(v >> 8);
        }
        break;
    case Road::Rgb8:
        for (int32_t x = 0; x < w; ++x) {
            const std::size_t s = static_cast<std::size_t>(x) * d.samples;
            const std::size_t at = 3 * (static_cast<std::size_t>(first) + x);
            row[at] = stored[s + 2];
            row[at + 1] = stored[s + 1];
            row[at + 2] = stored[s];
        }
        break;
    case Road::Rgba: break;
    }
}

// Bytes of `count` stored pixels that convertPixels reads.
uint64_t convertedBytes(const Directory& d, uint32_t count)
{
    return d.road == Road::Rgb8     ? uint64_t{count} * d.samples
           : d.road == Road::Grey16 ? uint64_t{count} * 2
                                    : (uint64_t{count} * d.bits + 7) / 8;
}

Status readScanlines(Tiff& tiff, const Directory& d, Image& image)
{
    const tmsize_t lineSize = TIFFScanlineSize(tiff.get());
    if (lineSize <= 0 || static_cast<uint64_t>(lineSize) < convertedBytes(d, d.width))
        return tiff.failure(ErrorCode::Corrupt, "scanline size");
    std::vector<uint8_t> line(static_cast<std::size_t>(lineSize));
    for (uint32_t y = 0; y < d.height; ++y) {
        if (TIFFReadScanline(tiff.get(), line.data(), y, 0) < 0)
            return tiff.failure(ErrorCode::Corrupt, "row " + std::to_string(y) + " unreadable");
        convertPixels(d, line.data(), 0, d.width, image.row(static_cast<int32_t>(y)));
    }
    return {};
}

// A tile at a time, each row of it put where it lies in the page's row.
Status readTiles(Tiff& tiff, const Directory& d, Image& image)
{
    TIFF* tif = tiff.get();
    const tmsize_t tileSize = TIFFTileSize(tif);
    const tmsize_t tileRow = TIFFTileRowSize(tif);
    if (tileSize <= 0 || tileRow <= 0 || uint64_t(tileRow) * d.tileLength > uint64_t(tileSize) ||
        uint64_t(tileRow) < convertedBytes(d, d.tileWidth))
        return tiff.failure(ErrorCode::Corrupt, "tile size");
    std::vector<uint8_t> tile(static_cast<std::size_t>(tileSize));
    for (uint32_t top = 0; top < d.height; top += d.tileLength) {
        const uint32_t rows = std::min(d.tileLength, d.height - top);
        for (uint32_t left = 0; left < d.width; left += d.tileWidth) {
            if (TIFFReadTile(tif, tile.data(), left, top, 0, 0) < 0)
                return tiff.failure(ErrorCode::Corrupt, "tile at " + std::to_string(left) + ", " +
                                                             std::to_string(top) + " unreadable");
            const uint32_t count = std::min(d.tileWidth, d.width - left);
            for (uint32_t r = 0; r < rows; ++r)
                convertPixels(d, tile.data() + r * static_cast<std::size_t>(tileRow), left, count,
                              image.row(static_cast<int32_t>(top + r)));
        }
    }
    return {};
}

// The page as it is stored turned upright the way libtiff's RGBA reader
// turns it for a top-left raster, whatever road read it: by flips alone,
// so that the orientations that transpose (5 to 8) are read as the flips
// that share their first row's side (libtiff takes left-top as top-left).
void turnUpright(Image& image, uint16_t orientation)
{
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
    case ORIENTATION_RIGHTTOP: flipPixels(image, true, false); break;
    case ORIENTATION_BOTRIGHT:
    case ORIENTATION_RIGHTBOT: flipPixels(image, true, true); break;
    case ORIENTATION_BOTLEFT:
    case ORIENTATION_LEFTBOT: flipPixels(image, false, true); break;
    default: break;
    }
}

Result<Image> tiffDecode(Bytes data, const PagePlace& page, const Limits& limits, PixelStore* store)
{
    auto opened = openPage(data, page, limits);
    if (!opened)
        return opened.error();
    Tiff& tiff = **opened;
    auto directory = readDirectory(tiff, limits);
    if (!directory)
        return directory.error();
    if (auto coded = checkCodedPage(tiff, *directory); !coded)
        return coded.error();
    if (auto working = checkWorkingBytes(tiff, *directory, limits); !working)
        return working.error();
    auto made = Image::create(directory->page.image, limits, store);
    if (!made)
        return made;
    const TiffOpener again = [&]() -> Result<std::unique_ptr<Tiff>> {
        auto another = openPage(data, page, limits);
        if (!another)
            return another.error();
        if (auto same = readDirectory(**another, limits); !same)
            return same.error();
        return std::move(another.value());
    };
    const Status read = directory->road == Road::Rgba ? readRgba(tiff, again, *made)
                        : directory->tileWidth != 0 ? readTiles(tiff, *directory, *made)
                                                    : readScanlines(tiff, *directory, *made);
    if (!read)
        return read.error();
    if (tiff.cut())
        return tiff.failure(ErrorCode::Truncated, "file cut off");
    turnUpright(*made, directory->orientation);
    return made;
}

// ---- writing ----

uint16_t compressionOf(uint16_t subtype)
{
    switch (subtype) {
    case 1: return COMPRESSION_PACKBITS;
    case 2: return COMPRESSION_CCITTRLE;
    case 3: return COMPRESSION_CCITTFAX3;
    case 4: return COMPRESSION_CCITTFAX4;
    case 6: return COMPRESSION_JPEG;
    case 8: return COMPRESSION_LZW;
    default: return COMPRESSION_NONE;
    }
}

bool isFallingRamp(std::span<const Rgb> palette)
{
    const auto falling = greyLevels(256, true);
    return palette.size() == 256 && std::equal(palette.begin(), palette.end(), falling.begin());
}

// The photometric interpretation that keeps the image's pixel values as they are.
uint16_t photometricFor(const Image& image, bool bilevelOnly)
{
    const auto palette = image.palette();
    const Rgb black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    switch (image.bitsPerPixel()) {
    case 1:
        if (palette[0] == black && palette[1] == white)
            return PHOTOMETRIC_MINISBLACK;
        if (palette[0] == white && palette[1] == black)
            return PHOTOMETRIC_MINISWHITE;
        if (bilevelOnly) // fax codings know only black and white: keep which one is darker
            return luminance(palette[0]) > luminance(palette[1]) ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
        return PHOTOMETRIC_PALETTE;
    case 4: return std::equal(palette.begin(), palette.end(), greyPalette(4).begin()) ? PHOTOMETRIC_MINISBLACK
                                                                                     : PHOTOMETRIC_PALETTE;
    case 8:
        if (isGreyRamp(palette))
            return PHOTOMETRIC_MINISBLACK;
        return isFallingRamp(palette) ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_PALETTE;
    default: return PHOTOMETRIC_RGB;
    }
}

Result<std::vector<uint8_t>> writeTiff(const Image& image, uint16_t compression)
{
    const bool fax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                     compression == COMPRESSION_CCITTFAX4;
    const uint16_t photometric = photometricFor(image, fax);
    const int bits = image.bitsPerPixel();
    std::vector<uint8_t> bytes;
    Limits limits;
    Tiff tiff({}, &bytes, limits);
    if (!tiff)
        return tiff.failure(ErrorCode::WriteFailed, "cannot start a TIFF");
    TIFF* tif = tiff.get();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bits == 24 ? 8 : bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(bits == 24 ? 3 : 1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_JPEG)
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (image.xDpi() > 0 && image.yDpi() > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(image.xDpi()));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(image.yDpi()));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        const auto palette = image.palette();
        std::vector<uint16_t> red(palette.size()), green(palette.size()), blue(palette.size());
        for (std::size_t i = 0; i < palette.size(); ++i) {
            red[i] = static_cast<uint16_t>(palette[i].red * 257);
            green[i] = static_cast<uint16_t>(palette[i].green * 257);
            blue[i] = static_cast<uint16_t>(palette[i].blue * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    std::vector<uint8_t> line(image.stride());
    for (int32_t y = 0; y < image.height(); ++y) {
        auto row = image.row(y);
        std::copy(row.begin(), row.end(), line.begin());
        if (bits == 24)
            for (int32_t x = 0; x < image.width(); ++x)
                std::swap(line[3 * x], line[3 * x + 2]);
        if (TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0)
            return tiff.failure(ErrorCode::WriteFailed, "row " + std::to_string(y) + " not written");
    }
    if (!tiff.finish())
        return tiff.failure(ErrorCode::WriteFailed, "TIFF not finished");
    return bytes;
}

Result<std::vector<uint8_t>> tiffEncode(const Image& image, uint16_t subtype)
{
    const uint16_t compression = compressionOf(subtype);
    const bool fax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                     compression == COMPRESSION_CCITTFAX4;
    if (fax && image.bitsPerPixel() != 1)
        return makeError(ErrorCode::UnsupportedImage, kModule,
                         "fax codings hold 1-bit images, not " + std::to_string(image.bitsPerPixel()) + "-bit");
    if (compression == COMPRESSION_JPEG && (image.bitsPerPixel() != 24 && !isGreyRamp(image.palette()))) {
        // JPEG codes 8-bit grey or 24-bit colour samples only.
        auto converted = hasGreyPalette(image) ? toGrey8(image) : toTrueColour(image);
        if (!converted)
            return converted.error();
        return writeTiff(*converted, compression);
    }
    return writeTiff(image, compression);
}

constexpr std::array<uint16_t, 7> kSubtypes{0, 1, 2, 3, 4, 6, 8};

} // namespace

const Codec tiffCodec{format::Tiff, kModule, tiffMatches, tiffPages, tiffHeader, tiffDecode, tiffEncode,
                      kSubtypes};

} // namespace imagekit::detail
