// TIFF through libtiff, from and to memory. libtiff's messages are caught by
// per-handle handlers: errors become the failure's text, warnings go to the
// kit's error list; nothing reaches stderr.

#include "codec.h"
#include "kit_error.h"
#include "pixels.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace imagekit::detail {

namespace {

constexpr const char* kModule = "tiff";

// The bytes libtiff reads from or writes to, and what it said meanwhile.
struct Stream {
    Bytes input;
    std::vector<uint8_t>* output = nullptr;
    uint64_t position = 0;
    std::string firstError;
    std::vector<std::string> warnings;
    bool shortRead = false; // libtiff wanted bytes past the end: the file is cut

    uint64_t size() const { return output ? output->size() : input.size(); }
};

Stream& streamOf(thandle_t handle) { return *static_cast<Stream*>(handle); }

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
{
    Stream& s = streamOf(handle);
    if (s.output || size < 0)
        return 0;
    const uint64_t available = s.position < s.input.size() ? s.input.size() - s.position : 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), available);
    if (n < static_cast<uint64_t>(size))
        s.shortRead = true;
    if (n == 0)
        return 0;
    std::memcpy(buffer, s.input.data() + s.position, n);
    s.position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size)
{
    Stream& s = streamOf(handle);
    if (!s.output || size < 0)
        return -1;
    const uint64_t end = s.position + static_cast<uint64_t>(size);
    if (end > s.output->size())
        s.output->resize(end);
    std::memcpy(s.output->data() + s.position, buffer, static_cast<std::size_t>(size));
    s.position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    Stream& s = streamOf(handle);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(s.position);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(s.size());
    const int64_t target = base + static_cast<int64_t>(offset);
    if (target < 0)
        return static_cast<toff_t>(-1);
    s.position = static_cast<uint64_t>(target);
    return s.position;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return streamOf(handle).size(); }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

std::string formatMessage(const char* module, const char* fmt, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    return module && *module ? std::string(module) + ": " + text : std::string(text);
}

int errorHandler(TIFF*, void* user, const char* module, const char* fmt, va_list args)
{
    Stream& s = *static_cast<Stream*>(user);
    if (s.firstError.empty())
        s.firstError = formatMessage(module, fmt, args);
    return 1; // handled: libtiff's global handler (stderr) stays silent
}

int warningHandler(TIFF*, void* user, const char* module, const char* fmt, va_list args)
{
    Stream& s = *static_cast<Stream*>(user);
    if (s.warnings.size() < 16)
        s.warnings.push_back(formatMessage(module, fmt, args));
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// One open TIFF over a Stream; the warnings it gathered reach the error list when it ends.
class Tiff {
public:
    Tiff(Bytes input, std::vector<uint8_t>* output, const Limits& limits)
    {
        stream_.input = input;
        stream_.output = output;
        std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                  &TIFFOpenOptionsFree);
        if (!options)
            return;
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), errorHandler, &stream_);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), warningHandler, &stream_);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(),
                                            static_cast<tmsize_t>(std::min<uint64_t>(limits.maxImageBytes,
                                                                                     INT64_MAX)));
        // "m": the bytes are in memory already, libtiff must not try to map them.
        tif_.reset(TIFFClientOpenExt("memory", output ? "wm" : "rm", &stream_, readProc, writeProc, seekProc,
                                     closeProc, sizeProc, mapProc, unmapProc, options.get()));
    }
    ~Tiff()
    {
        tif_.reset();
        for (auto& w : stream_.warnings)
            recordWarning(kModule, std::move(w));
    }
    Tiff(const Tiff&) = delete;
    Tiff& operator=(const Tiff&) = delete;

    TIFF* get() const { return tif_.get(); }
    uint64_t size() const { return stream_.size(); }
    // libtiff carries on past some cut structures (a lost colour map turns a
    // palette page grey); a short read anywhere fails the call instead.
    bool cut() const { return stream_.shortRead; }
    explicit operator bool() const { return tif_ != nullptr; }
    // Flushes a TIFF being written; false when libtiff reported an error.
    bool finish()
    {
        tif_.reset();
        return stream_.firstError.empty();
    }

    Error failure(ErrorCode code, const std::string& what,
                  int line = __builtin_LINE()) const
    {
        const std::string detail = stream_.firstError.empty() ? what : what + ": " + stream_.firstError;
        return makeError(code, kModule, detail, line);
    }

private:
    Stream stream_;
    TiffHandle tif_;
};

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

// Rows the RGBA reader gives at a time: a strip's or a row of tiles' worth
// when the page is stored top row first, else the whole page.
uint32_t rgbaBandRows(TIFF* tif, const Directory& d)
{
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    uint32_t rows = d.tileLength;
    if (rows == 0)
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    return orientation == ORIENTATION_TOPLEFT ? std::clamp<uint32_t>(rows, 1, d.height) : d.height;
}

// What a road keeps beside the page (a row of tiles and a tile, or a band
// of RGBA raster), checked with the page before either is allocated.
Status checkWorkingBytes(Tiff& tiff, const Directory& d, const Limits& limits)
{
    TIFF* tif = tiff.get();
    uint64_t working = 0;
    if (d.road == Road::Rgba) {
        char reason[1024] = {};
        if (!TIFFRGBAImageOK(tif, reason))
            return makeError(ErrorCode::UnsupportedImage, kModule, reason);
        working = uint64_t{d.width} * rgbaBandRows(tif, d) * 4;
    } else if (d.tileWidth != 0) {
        const uint64_t across = (uint64_t{d.width} + d.tileWidth - 1) / d.tileWidth;
        working = across * TIFFTileRowSize64(tif) * std::min(d.tileLength, d.height) + TIFFTileSize64(tif);
    }
    return checkBytes(working + d.page.image.stride() * uint64_t{d.height}, limits, kModule);
}

Result<Directory> readDirectory(Tiff& tiff, int page, const Limits& limits)
{
    TIFF* tif = tiff.get();
    if (!TIFFSetDirectory(tif, static_cast<tdir_t>(page)))
        return tiff.failure(ErrorCode::Corrupt, "page " + std::to_string(page) + " unreadable");
    Directory d;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &d.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &d.height))
        return tiff.failure(ErrorCode::Corrupt, "no image size");
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &d.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &d.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &d.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &d.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &d.sampleFormat);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &d.photometric))
        d.photometric = d.samples >= 3 ? PHOTOMETRIC_RGB : d.bits == 1 ? PHOTOMETRIC_MINISWHITE
                                                                       : PHOTOMETRIC_MINISBLACK;

    if (TIFFIsTiled(tif) && (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &d.tileWidth) ||
                             !TIFFGetField(tif, TIFFTAG_TILELENGTH, &d.tileLength) || d.tileWidth == 0 ||
                             d.tileLength == 0))
        return tiff.failure(ErrorCode::Corrupt, "no tile size");
    // Tiles are put side by side into whole rows, which needs each tile's
    // row to end on a byte (as the 16-pixel multiples of the format do).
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

Result<PageHeader> tiffHeader(Bytes data, int page, const Limits& limits)
{
    Tiff tiff(data, nullptr, limits);
    if (!tiff)
        return tiff.failure(ErrorCode::Corrupt, "not a readable TIFF");
    auto directory = readDirectory(tiff, page, limits);
    if (!directory)
        return directory.error();
    if (tiff.cut())
        return tiff.failure(ErrorCode::Truncated, "file cut off");
    return directory->page;
}

void convertScanline(const Directory& d, std::span<const uint8_t> line, std::span<uint8_t> row)
{
    const int32_t w = static_cast<int32_t>(d.width);
    switch (d.road) {
    case Road::Indexed:
        if (d.bits == 2)
            widenTwoBitRow(line.data(), w, row);
        else
            copyPackedRow(line.data(), w, d.bits, row);
        break;
    case Road::Grey16:
        for (int32_t x = 0; x < w; ++x) {
            uint16_t v = 0;
            std::memcpy(&v, line.data() + 2 * x, 2); // libtiff has put it in host order
            row[x] = static_cast<uint8_t>(v >> 8);
        }
        break;
    case Road::Rgb8:
        for (int32_t x = 0; x < w; ++x) {
            const std::size_t s = static_cast<std::size_t>(x) * d.samples;
            row[3 * x] = line[s + 2];
            row[3 * x + 1] = line[s + 1];
            row[3 * x + 2] = line[s];
        }
        break;
    case Road::Rgba: break;
    }
}

// Bytes of a stored row that convertScanline reads.
uint64_t convertedBytes(const Directory& d)
{
    return d.road == Road::Rgb8     ? uint64_t{d.width} * d.samples
           : d.road == Road::Grey16 ? uint64_t{d.width} * 2
                                    : (uint64_t{d.width} * d.bits + 7) / 8;
}

Status readScanlines(Tiff& tiff, const Directory& d, Image& image)
{
    const tmsize_t lineSize = TIFFScanlineSize(tiff.get());
    if (lineSize <= 0 || static_cast<uint64_t>(lineSize) < convertedBytes(d))
        return tiff.failure(ErrorCode::Corrupt, "scanline size");
    std::vector<uint8_t> line(static_cast<std::size_t>(lineSize));
    for (uint32_t y = 0; y < d.height; ++y) {
        if (TIFFReadScanline(tiff.get(), line.data(), y, 0) < 0)
            return tiff.failure(ErrorCode::Corrupt, "row " + std::to_string(y) + " unreadable");
        convertScanline(d, line, image.row(static_cast<int32_t>(y)));
    }
    return {};
}

// Each row of tiles is gathered into whole rows, which then go the way of
// scanlines.
Status readTiles(Tiff& tiff, const Directory& d, Image& image)
{
    TIFF* tif = tiff.get();
    const tmsize_t tileSize = TIFFTileSize(tif);
    const tmsize_t tileRow = TIFFTileRowSize(tif);
    const uint32_t across = static_cast<uint32_t>((uint64_t{d.width} + d.tileWidth - 1) / d.tileWidth);
    const uint64_t lineBytes = uint64_t{across} * static_cast<uint64_t>(tileRow);
    if (tileSize <= 0 || tileRow <= 0 || uint64_t(tileRow) * d.tileLength > uint64_t(tileSize) ||
        lineBytes < convertedBytes(d))
        return tiff.failure(ErrorCode::Corrupt, "tile size");
    const uint64_t rows = std::min(d.tileLength, d.height);
    std::vector<uint8_t> tile(static_cast<std::size_t>(tileSize));
    std::vector<uint8_t> band(static_cast<std::size_t>(lineBytes * rows));
    for (uint32_t top = 0; top < d.height; top += d.tileLength) {
        const uint32_t bandRows = std::min(d.tileLength, d.height - top);
        for (uint32_t t = 0; t < across; ++t) {
            if (TIFFReadTile(tif, tile.data(), t * d.tileWidth, top, 0, 0) < 0)
                return tiff.failure(ErrorCode::Corrupt, "tile at row " + std::to_string(top) + " unreadable");
            for (uint32_t r = 0; r < bandRows; ++r)
                std::memcpy(band.data() + r * lineBytes + t * static_cast<uint64_t>(tileRow),
                            tile.data() + r * static_cast<uint64_t>(tileRow), static_cast<std::size_t>(tileRow));
        }
        for (uint32_t r = 0; r < bandRows; ++r)
            convertScanline(d, std::span<const uint8_t>(band).subspan(r * lineBytes, lineBytes),
                            image.row(static_cast<int32_t>(top + r)));
    }
    return {};
}

// RGBA rows from libtiff a band at a time, each the rows of a strip or of a
// row of tiles, so that the raster beside the page stays a band of it; a
// page stored in another orientation is turned, and read, as a whole. A
// strip that fails ends the read.
Status readRgba(Tiff& tiff, const Directory& d, Image& image)
{
    TIFF* tif = tiff.get();
    char reason[1024] = {};
    TIFFRGBAImage rgba{};
    if (!TIFFRGBAImageBegin(&rgba, tif, 1, reason))
        return makeError(ErrorCode::UnsupportedImage, kModule, reason);
    rgba.req_orientation = ORIENTATION_TOPLEFT;
    const uint32_t band = rgbaBandRows(tif, d);
    std::vector<uint32_t> raster(static_cast<std::size_t>(d.width) * band);
    bool ok = true;
    for (uint32_t top = 0; ok && top < d.height; top += band) {
        const uint32_t rows = std::min(band, d.height - top);
        rgba.row_offset = static_cast<int>(top);
        rgba.col_offset = 0;
        ok = TIFFRGBAImageGet(&rgba, raster.data(), d.width, rows) != 0;
        for (uint32_t r = 0; ok && r < rows; ++r) {
            auto row = image.row(static_cast<int32_t>(top + r));
            const uint32_t* src = raster.data() + static_cast<std::size_t>(r) * d.width;
            for (uint32_t x = 0; x < d.width; ++x) {
                row[3 * x] = static_cast<uint8_t>(TIFFGetB(src[x]));
                row[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(src[x]));
                row[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(src[x]));
            }
        }
    }
    TIFFRGBAImageEnd(&rgba);
    if (!ok)
        return tiff.failure(ErrorCode::Corrupt, "pixels unreadable");
    return {};
}

Result<Image> tiffDecode(Bytes data, int page, const Limits& limits, PixelStore* store)
{
    Tiff tiff(data, nullptr, limits);
    if (!tiff)
        return tiff.failure(ErrorCode::Corrupt, "not a readable TIFF");
    auto directory = readDirectory(tiff, page, limits);
    if (!directory)
        return directory.error();
    if (auto coded = checkCodedPage(tiff, *directory); !coded)
        return coded.error();
    if (auto working = checkWorkingBytes(tiff, *directory, limits); !working)
        return working.error();
    auto made = Image::create(directory->page.image, limits, store);
    if (!made)
        return made;
    const Status read = directory->road == Road::Rgba ? readRgba(tiff, *directory, *made)
                        : directory->tileWidth != 0 ? readTiles(tiff, *directory, *made)
                                                    : readScanlines(tiff, *directory, *made);
    if (!read)
        return read.error();
    if (tiff.cut())
        return tiff.failure(ErrorCode::Truncated, "file cut off");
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

const Codec tiffCodec{format::Tiff, kModule, tiffMatches, tiffPageCount, tiffHeader, tiffDecode, tiffEncode,
                      kSubtypes};

} // namespace imagekit::detail
