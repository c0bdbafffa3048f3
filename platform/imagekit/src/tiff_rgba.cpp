#include "tiff_rgba.h"

#include "kit_error.h"

#include <algorithm>
#include <string>
#include <vector>

namespace imagekit::detail {

namespace {

struct RgbaImage {
    TIFFRGBAImage img{};
    bool begun = false;

    RgbaImage() = default;
    RgbaImage(const RgbaImage&) = delete;
    RgbaImage& operator=(const RgbaImage&) = delete;
    ~RgbaImage()
    {
        if (begun)
            TIFFRGBAImageEnd(&img);
    }
};

uint16_t fieldOr(TIFF* tif, ttag_t tag, uint16_t fallback)
{
    uint16_t value = fallback;
    TIFFGetFieldDefaulted(tif, tag, &value);
    return value;
}

bool isTiled(TIFF* tif)
{
    return TIFFIsTiled(tif) != 0;
}

// Rows the converters take at a time: a row of YCbCr sampling blocks that
// libtiff leaves subsampled (JPEG's codec gives them as RGB), else one.
uint32_t groupRows(TIFF* tif)
{
    const bool ycbcr = fieldOr(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == PHOTOMETRIC_YCBCR;
    const bool contig = fieldOr(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_CONTIG;
    if (!ycbcr || !contig || fieldOr(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) == COMPRESSION_JPEG)
        return 1;
    uint16_t horizontal = 1, vertical = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical);
    return std::clamp<uint32_t>(vertical, 1, 4);
}

uint32_t planesOf(TIFF* tif)
{
    return fieldOr(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE
               ? fieldOr(tif, TIFFTAG_SAMPLESPERPIXEL, 1)
               : 1;
}

// Whether a page in strips can be read a scanline at a time, or a strip must
// be read whole. Scanlines hand out a sampling row only when they split it
// evenly (YCbCr blocks of 4 x 4 on an odd number of blocks do not).
// libtiff's old-style JPEG decoder hands out whole strips alone: it counts
// every scanline read as a strip done and ends its session, and it decodes
// a subsampled page only in rows of sampling blocks.
bool readsScanlines(TIFF* tif, uint32_t group)
{
    if (fieldOr(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) == COMPRESSION_OJPEG)
        return false;
    return group == 1 || TIFFScanlineSize64(tif) * group == TIFFVStripSize64(tif, group);
}

// Writes converted rows where they are stored in the page; the caller
// turns the page upright, as it does the pages of the other roads.
class Placer {
public:
    explicit Placer(Image& image) : image_(image) {}

    // `rows` rows of `width` pixels, one after the other in `raster`.
    void place(const uint32_t* raster, uint32_t x, uint32_t y, uint32_t width, uint32_t rows) const
    {
        for (uint32_t r = 0; r < rows; ++r) {
            auto row = image_.row(static_cast<int32_t>(y + r));
            const uint32_t* source = raster + static_cast<std::size_t>(r) * width;
            for (uint32_t i = 0; i < width; ++i) {
                const std::size_t at = 3 * static_cast<std::size_t>(x + i);
                row[at] = static_cast<uint8_t>(TIFFGetB(source[i]));
                row[at + 1] = static_cast<uint8_t>(TIFFGetG(source[i]));
                row[at + 2] = static_cast<uint8_t>(TIFFGetR(source[i]));
            }
        }
    }

private:
    Image& image_;
};

// libtiff's converter and where its output goes.
struct Converter {
    TIFFRGBAImage& img;
    const Placer& placer;
    std::vector<uint32_t> raster;

    // `rows` rows of `width` pixels at (x, y) from contiguous samples, a
    // sampling row of `groupBytes` for each `group` rows; each stored row
    // of samples is `skew` pixels wider than what is converted.
    void contig(const uint8_t* samples, uint64_t groupBytes, uint32_t group, uint32_t x, uint32_t y, uint32_t width,
                uint32_t rows, uint32_t skew)
    {
        for (uint32_t r = 0; r < rows; r += group) {
            const uint32_t n = std::min(group, rows - r);
            // The converters read the samples without changing them; their type lacks the const.
            auto* at = const_cast<uint8_t*>(samples + (r / group) * groupBytes);
            img.put.contig(&img, raster.data(), x, y + r, width, n, static_cast<int32_t>(skew), 0, at);
            placer.place(raster.data(), x, y + r, width, n);
        }
    }

    // One row of `width` pixels at (x, y) from one row of each plane.
    void separate(const std::vector<uint8_t*>& planes, uint32_t x, uint32_t y, uint32_t width, uint32_t skew)
    {
        const bool onePlane = img.photometric == PHOTOMETRIC_MINISWHITE || img.photometric == PHOTOMETRIC_MINISBLACK ||
                              img.photometric == PHOTOMETRIC_PALETTE;
        uint8_t* red = planes[0];
        uint8_t* green = onePlane ? red : planes[1];
        uint8_t* blue = onePlane ? red : planes[2];
        uint8_t* alpha = img.alpha ? planes.back() : nullptr;
        img.put.separate(&img, raster.data(), x, y, width, 1, static_cast<int32_t>(skew), 0, red, green, blue, alpha);
        placer.place(raster.data(), x, y, width, 1);
    }
};

// The planes libtiff's separate converters take, as its own reader picks
// them: red (or grey), green and blue, and after the colours the alpha
// plane (CMYK's black rides there).
std::vector<uint16_t> separatePlanes(const TIFFRGBAImage& img)
{
    const bool onePlane = img.photometric == PHOTOMETRIC_MINISWHITE || img.photometric == PHOTOMETRIC_MINISBLACK ||
                          img.photometric == PHOTOMETRIC_PALETTE;
    std::vector<uint16_t> planes{0};
    if (!onePlane)
        planes.insert(planes.end(), {1, 2});
    if (img.alpha)
        planes.push_back(static_cast<uint16_t>(onePlane ? 1 : 3));
    return planes;
}

// A page whose last sampling row reaches past its last row: libtiff hands
// out no scanline past the page's length, so the length (and a single
// strip's rows) is made to cover the whole sampling row.
bool coverLastGroup(TIFF* tif, uint32_t height, uint32_t group)
{
    if (height % group == 0)
        return true;
    const uint32_t covered = height + (group - height % group);
    uint32_t stripRows = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &stripRows);
    if (stripRows >= height && !TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, covered))
        return false;
    return TIFFSetField(tif, TIFFTAG_IMAGELENGTH, covered) != 0;
}

Status readContigScanlines(Tiff& tiff, Converter& converter)
{
    TIFF* tif = tiff.get();
    const uint32_t width = converter.img.width, height = converter.img.height;
    const uint32_t group = groupRows(tif);
    const uint64_t line = TIFFScanlineSize64(tif);
    if (line == 0 || !coverLastGroup(tif, height, group))
        return tiff.failure(ErrorCode::Corrupt, "scanline size");
    std::vector<uint8_t> samples(static_cast<std::size_t>(line * group));
    for (uint32_t top = 0; top < height; top += group) {
        for (uint32_t i = 0; i < group; ++i)
            if (TIFFReadScanline(tif, samples.data() + i * line, top + i, 0) < 0)
                return tiff.failure(ErrorCode::Corrupt, "row " + std::to_string(top + i) + " unreadable");
        converter.contig(samples.data(), line * group, group, 0, top, width, std::min(group, height - top), 0);
    }
    return {};
}

Status readContigStrips(Tiff& tiff, Converter& converter)
{
    TIFF* tif = tiff.get();
    const uint32_t width = converter.img.width, height = converter.img.height;
    const uint32_t group = groupRows(tif);
    uint32_t stripRows = height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &stripRows);
    stripRows = std::clamp<uint32_t>(stripRows, 1, height);
    const uint64_t groupBytes = TIFFVStripSize64(tif, group);
    std::vector<uint8_t> strip(static_cast<std::size_t>(TIFFStripSize64(tif)));
    if (groupBytes == 0 || strip.empty())
        return tiff.failure(ErrorCode::Corrupt, "strip size");
    for (uint32_t top = 0, s = 0; top < height; top += stripRows, ++s) {
        const uint32_t rows = std::min(stripRows, height - top);
        if (TIFFReadEncodedStrip(tif, s, strip.data(), static_cast<tmsize_t>(TIFFVStripSize64(tif, rows))) < 0)
            return tiff.failure(ErrorCode::Corrupt, "strip " + std::to_string(s) + " unreadable");
        converter.contig(strip.data(), groupBytes, group, 0, top, width, rows, 0);
    }
    return {};
}

// Each plane read through a handle of its own, so that every handle goes
// down its plane's strips once: one handle hopping between planes would
// decode each strip again from its start for every row.
Status readSeparateScanlines(Tiff& tiff, const TiffOpener& again, Converter& converter)
{
    const uint32_t width = converter.img.width, height = converter.img.height;
    const std::vector<uint16_t> planes = separatePlanes(converter.img);
    std::vector<std::unique_ptr<Tiff>> others;
    std::vector<Tiff*> readers{&tiff};
    for (std::size_t p = 1; p < planes.size(); ++p) {
        auto opened = again();
        if (!opened)
            return opened.error();
        others.push_back(std::move(opened.value()));
        readers.push_back(others.back().get());
    }
    const uint64_t line = TIFFScanlineSize64(tiff.get());
    if (line == 0)
        return tiff.failure(ErrorCode::Corrupt, "scanline size");
    std::vector<uint8_t> samples(static_cast<std::size_t>(line * planes.size()));
    std::vector<uint8_t*> rows;
    for (std::size_t p = 0; p < planes.size(); ++p)
        rows.push_back(samples.data() + p * line);
    for (uint32_t y = 0; y < height; ++y) {
        for (std::size_t p = 0; p < planes.size(); ++p)
            if (TIFFReadScanline(readers[p]->get(), rows[p], y, planes[p]) < 0)
                return readers[p]->failure(ErrorCode::Corrupt, "row " + std::to_string(y) + " unreadable");
        converter.separate(rows, 0, y, width, 0);
    }
    return {};
}

// A tile at a time, each converted where it lies on the page.
Status readTiles(Tiff& tiff, Converter& converter)
{
    TIFF* tif = tiff.get();
    TIFFRGBAImage& img = converter.img;
    uint32_t tileWidth = 0, tileLength = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
    const uint32_t group = img.isContig ? groupRows(tif) : 1;
    const uint64_t tileBytes = TIFFTileSize64(tif), groupBytes = TIFFVTileSize64(tif, group);
    if (tileWidth == 0 || tileLength == 0 || tileBytes == 0 || groupBytes == 0)
        return tiff.failure(ErrorCode::Corrupt, "tile size");
    const std::vector<uint16_t> planes = img.isContig ? std::vector<uint16_t>{0} : separatePlanes(img);
    std::vector<uint8_t> tiles(static_cast<std::size_t>(tileBytes * planes.size()));
    for (uint32_t y = 0; y < img.height; y += tileLength) {
        for (uint32_t x = 0; x < img.width; x += tileWidth) {
            for (std::size_t p = 0; p < planes.size(); ++p)
                if (TIFFReadTile(tif, tiles.data() + p * tileBytes, x, y, 0, planes[p]) < 0)
                    return tiff.failure(ErrorCode::Corrupt,
                                        "tile at " + std::to_string(x) + ", " + std::to_string(y) + " unreadable");
            const uint32_t width = std::min(tileWidth, img.width - x), rows = std::min(tileLength, img.height - y);
            if (img.isContig) {
                converter.contig(tiles.data(), groupBytes, group, x, y, width, rows, tileWidth - width);
                continue;
            }
            for (uint32_t r = 0; r < rows; ++r) {
                std::vector<uint8_t*> at;
                for (std::size_t p = 0; p < planes.size(); ++p)
                    at.push_back(tiles.data() + p * tileBytes + r * groupBytes);
                converter.separate(at, x, y + r, width, tileWidth - width);
            }
        }
    }
    return {};
}

} // namespace

Status checkRgba(Tiff& tiff)
{
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tiff.get(), reason))
        return makeError(ErrorCode::UnsupportedImage, kTiffModule, reason);
    return {};
}

uint64_t rgbaWorkingBytes(Tiff& tiff)
{
    TIFF* tif = tiff.get();
    const uint32_t group = groupRows(tif);
    uint32_t width = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    if (isTiled(tif)) {
        uint32_t tileWidth = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        return TIFFTileSize64(tif) * planesOf(tif) + uint64_t{4} * tileWidth * group;
    }
    const uint64_t raster = uint64_t{4} * width * group;
    if (!readsScanlines(tif, group))
        return TIFFStripSize64(tif) + raster;
    // libtiff reads ahead up to 16 scanlines of coded bytes for each plane.
    return TIFFScanlineSize64(tif) * (group + 16) * planesOf(tif) + raster;
}

Status readRgba(Tiff& tiff, const TiffOpener& again, Image& image)
{
    TIFF* tif = tiff.get();
    RgbaImage rgba;
    char reason[1024] = {};
    if (!TIFFRGBAImageBegin(&rgba.img, tif, 1, reason))
        return makeError(ErrorCode::UnsupportedImage, kTiffModule, reason);
    rgba.begun = true;
    TIFFRGBAImage& img = rgba.img;
    if (img.width != static_cast<uint32_t>(image.width()) || img.height != static_cast<uint32_t>(image.height()))
        return tiff.failure(ErrorCode::Corrupt, "page size");
    const Placer placer(image);
    uint32_t rasterWidth = img.width;
    if (isTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &rasterWidth);
    Converter converter{img, placer, std::vector<uint32_t>(static_cast<std::size_t>(rasterWidth) * groupRows(tif))};
    if (isTiled(tif))
        return readTiles(tiff, converter);
    if (!img.isContig)
        return readSeparateScanlines(tiff, again, converter);
    return readsScanlines(tif, groupRows(tif)) ? readContigScanlines(tiff, converter)
                                               : readContigStrips(tiff, converter);
}

} // namespace imagekit::detail
