#pragma once
// Helpers of the older image layer's tests: the reports of the base library
// recorded, grey images built from values, and grey TIFF files written and
// read with libtiff itself.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <optional>
#include <string>
#include <vector>

#include "fotrex/grey2xx.h"
#include "grulen/assert_report.h"
#include "grulen/console.h"
#include "grulen/grulen_object.h"

namespace older_test {

struct Reports {
    static inline std::vector<std::string> asserts;
    static inline std::vector<std::string> console;
    static int recordAssert(const char* expression, const char*, int, const char*)
    {
        asserts.emplace_back(expression);
        return GRULEN_ASSERT_CONTINUE;
    }
    static int recordConsole(const char* text)
    {
        console.emplace_back(text);
        return 0;
    }
};

class OlderLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reports::asserts.clear();
        Reports::console.clear();
        grulenSetAssertHandler(Reports::recordAssert);
        grulenSetConsoleHandler(Reports::recordConsole);
        ASSERT_EQ(GrulenObject::GetError(), ER_NONE);
    }
    void TearDown() override
    {
        EXPECT_EQ(GrulenObject::GetError(), ER_NONE) << "a failure code was left pending";
        grulenSetConsoleHandler(nullptr);
        grulenSetAssertHandler(nullptr);
    }
};

// Pixels of a grey image (1 or 8 bits), top row first.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    int bits = 8;
    std::vector<int> values;
    bool operator==(const Pixels&) const = default;
};

inline Pixels PixelsOf(const TGrey2xx& image)
{
    Pixels p{image.Width(), image.Height(), image.Bits(), {}};
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.values.push_back(int(fotrex::GetPixel(image.Pixels().Row(y), x, p.bits)));
    return p;
}

inline TGrey2xx* ImageOf(const Pixels& p, uint16_t dpi = 0)
{
    auto* image = new TGrey2xx;
    image->Create(p.width, p.height, p.bits, dpi, dpi);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            fotrex::SetPixel(image->Pixels().Row(y), x, p.bits, uint32_t(p.values[size_t(y * p.width + x)]));
    return image;
}

// A width x height picture whose values differ from place to place.
inline Pixels Pattern(int32_t width, int32_t height, int bits)
{
    Pixels p{width, height, bits, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.values.push_back(bits == 8 ? (x * 29 + y * 53) % 256 : (x * 3 + y * 5) % 7 < 3);
    return p;
}

// One uncompressed strip: 8 bits min-is-black, 1 bit min-is-white (a set bit
// black), as a scanner writes them.
inline bool WriteTiff(const std::string& path, const Pixels& p, uint16_t dpi)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(p.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(p.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(p.bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.bits == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(p.height));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    bool ok = true;
    std::vector<uint8_t> row(size_t(p.width * p.bits + 7) / 8);
    for (int32_t y = 0; y < p.height && ok; ++y) {
        std::fill(row.begin(), row.end(), uint8_t{0});
        for (int32_t x = 0; x < p.width; ++x) {
            const int v = p.values[size_t(y * p.width + x)];
            if (p.bits == 8)
                row[size_t(x)] = uint8_t(v);
            else if (!v)
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

// A grey TIFF as libtiff reads it, values as a grey image holds them (255
// or a set bit white), and its horizontal resolution.
inline std::optional<std::pair<Pixels, float>> ReadTiff(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return std::nullopt;
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, photometric = 0;
    float xDpi = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xDpi);
    Pixels p{int32_t(width), int32_t(height), bits, {}};
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
    bool ok = samples == 1 && (bits == 1 || bits == 8) &&
              (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
    for (uint32_t y = 0; y < height && ok; ++y) {
        ok = TIFFReadScanline(tif, row.data(), y, 0) == 1;
        for (uint32_t x = 0; x < width && ok; ++x) {
            int v = bits == 8 ? row[x] : (row[x / 8] >> (7 - x % 8)) & 1;
            if (photometric == PHOTOMETRIC_MINISWHITE)
                v = (bits == 8 ? 255 : 1) - v;
            p.values.push_back(v);
        }
    }
    TIFFClose(tif);
    if (!ok)
        return std::nullopt;
    return std::make_pair(p, xDpi);
}

} // namespace older_test
