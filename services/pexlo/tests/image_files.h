#pragma once
// Image files for the tests, written and inspected with the format
// libraries themselves (libtiff, libjpeg, libpng) and, for BMP, byte by
// byte: independent of the imaging kit that the code under test reads with.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// jpeglib.h expects size_t and FILE to be declared before it.
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace image_files {

// One page: rows top first, each the packed pixels without padding (1 bit:
// leftmost pixel in bit 0x80; 24 bits: blue, green, red as in a DIB).
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int bits = 8;
    std::vector<uint32_t> palette;  // 0xRRGGBB, for 1, 4, 8 bits
    std::vector<std::vector<uint8_t>> rows;
    uint16_t xDpi = 0;
    uint16_t yDpi = 0;
};

inline std::size_t PackedBytes(int32_t width, int bits) { return (static_cast<std::size_t>(width) * bits + 7) / 8; }

// A picture whose pixel (x, y) has the value f(x, y) (an index, or 0xRRGGBB).
template <class F>
Picture Make(int32_t width, int32_t height, int bits, std::vector<uint32_t> palette, uint16_t dpi, F f)
{
    Picture p{width, height, bits, std::move(palette), {}, dpi, dpi};
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row(PackedBytes(width, bits), 0);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = f(x, y);
            switch (bits) {
            case 1: row[x / 8] = static_cast<uint8_t>(row[x / 8] | (v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] = static_cast<uint8_t>(row[x / 2] | (v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = static_cast<uint8_t>(v); break;
            default:
                row[3 * x] = static_cast<uint8_t>(v);
                row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            }
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

inline std::vector<uint32_t> GreyRamp(int bits)
{
    std::vector<uint32_t> palette;
    const int count = 1 << bits;
    for (int i = 0; i < count; ++i) {
        const uint32_t level = static_cast<uint32_t>(i * 255 / (count - 1));
        palette.push_back(level << 16 | level << 8 | level);
    }
    return palette;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline void Le16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Le32(std::vector<uint8_t>& out, uint32_t v)
{
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// RLE8 of one row: runs of equal bytes, then the end-of-line mark.
inline void Rle8Row(std::vector<uint8_t>& out, const std::vector<uint8_t>& row)
{
    for (std::size_t i = 0; i < row.size();) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 255 && row[i + run] == row[i])
            ++run;
        out.push_back(static_cast<uint8_t>(run));
        out.push_back(row[i]);
        i += run;
    }
    out.push_back(0);
    out.push_back(0);
}

// A BMP file: 14-byte file header, 40-byte info header, palette, rows
// bottom-up padded to 4 bytes, or RLE8 for an 8-bit picture when asked.
inline std::vector<uint8_t> BmpBytes(const Picture& p, bool rle8 = false)
{
    std::vector<uint8_t> pixels;
    const std::size_t stride = (PackedBytes(p.width, p.bits) + 3) / 4 * 4;
    for (int32_t y = p.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row = p.rows[static_cast<std::size_t>(y)];
        if (rle8) {
            Rle8Row(pixels, row);
            continue;
        }
        row.resize(stride, 0);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    if (rle8) {
        pixels.push_back(0);
        pixels.push_back(1);
    }
    const uint32_t offBits = 14 + 40 + static_cast<uint32_t>(p.palette.size()) * 4;
    std::vector<uint8_t> out{'B', 'M'};
    Le32(out, offBits + static_cast<uint32_t>(pixels.size()));
    Le32(out, 0);
    Le32(out, offBits);
    Le32(out, 40);
    Le32(out, static_cast<uint32_t>(p.width));
    Le32(out, static_cast<uint32_t>(p.height));
    Le16(out, 1);
    Le16(out, static_cast<uint32_t>(p.bits));
    Le32(out, rle8 ? 1 : 0);
    Le32(out, static_cast<uint32_t>(pixels.size()));
    Le32(out, static_cast<uint32_t>(p.xDpi * 10000 / 254));
    Le32(out, static_cast<uint32_t>(p.yDpi * 10000 / 254));
    Le32(out, static_cast<uint32_t>(p.palette.size()));
    Le32(out, 0);
    for (const uint32_t c : p.palette) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A TIFF file of one or more pages through libtiff: 1 bit and 8 bits as
// grey (0 black), 24 bits as RGB.
inline bool WriteTiff(const std::string& path, const std::vector<Picture>& pages, uint16_t compression)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (const Picture& p : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(p.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(p.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(p.bits == 24 ? 8 : p.bits));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(p.bits == 24 ? 3 : 1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.bits == 24 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(p.height));
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(p.xDpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(p.yDpi));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (pages.size() > 1) {
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(&p - pages.data()),
                         static_cast<uint16_t>(pages.size()));
        }
        for (int32_t y = 0; ok && y < p.height; ++y) {
            std::vector<uint8_t> row = p.rows[static_cast<std::size_t>(y)];
            if (p.bits == 24)
                for (std::size_t x = 0; x + 2 < row.size(); x += 3)
                    std::swap(row[x], row[x + 2]);
            ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1;
        }
        ok = ok && TIFFWriteDirectory(tif) == 1;
    }
    TIFFClose(tif);
    return ok;
}

inline std::optional<uint16_t> TiffCompression(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return std::nullopt;
    uint16_t compression = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tif);
    return compression;
}

// libjpeg's own error exit ends the process; these return through longjmp.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

inline void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// A JPEG of an 8-bit grey or a 24-bit picture, with its resolution in dots per inch.
inline bool WriteJpeg(const std::string& path, const Picture& p)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(p.width);
    cinfo.image_height = static_cast<JDIMENSION>(p.height);
    cinfo.input_components = p.bits == 24 ? 3 : 1;
    cinfo.in_color_space = p.bits == 24 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    cinfo.density_unit = 1;
    cinfo.X_density = p.xDpi;
    cinfo.Y_density = p.yDpi;
    jpeg_start_compress(&cinfo, TRUE);
    for (int32_t y = 0; y < p.height; ++y) {
        std::vector<uint8_t> row = p.rows[static_cast<std::size_t>(y)];
        if (p.bits == 24)
            for (std::size_t x = 0; x + 2 < row.size(); x += 3)
                std::swap(row[x], row[x + 2]);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

struct JpegHeader {
    int width;
    int height;
    int components;
};

// The header of a JPEG file as libjpeg reads it; nothing when it is no JPEG.
inline std::optional<JpegHeader> ReadJpegHeader(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    const JpegHeader header{static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height),
                            cinfo.num_components};
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return header;
}

// A PNG of a 24-bit picture with its resolution (pixels per metre).
inline bool WritePng(const std::string& path, const Picture& p)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto ppm = static_cast<png_uint_32>(p.xDpi / 0.0254 + 0.5);
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (const auto& source : p.rows) {
        std::vector<uint8_t> row = source;
        for (std::size_t x = 0; x + 2 < row.size(); x += 3)
            std::swap(row[x], row[x + 2]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

} // namespace image_files
