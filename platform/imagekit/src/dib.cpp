#include "dib.h"

#include "dib_records.h"
#include "kit_error.h"
#include "pixels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace imagekit::detail {

namespace {

bool isInfoHeaderSize(uint32_t size)
{
    // 40, 52, 56 (Windows V2/V3 with masks), 108 (V4), 124 (V5), and the
    // OS/2 2.x header, which may be cut anywhere from 16 to 64 bytes.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124 || (size >= 16 && size <= 64);
}

bool isOs2Header(uint32_t size) { return size != 40 && size != 52 && size != 56 && size < 108; }

int outputDepth(int storedBits) { return storedBits == 2 ? 4 : storedBits <= 8 ? storedBits : 24; }

Status readMasks(Bytes data, DibLayout& layout, const char* module)
{
    if (layout.compression != kBiBitfields && layout.compression != kBiAlphaBitfields) {
        if (layout.bits == 16) {
            layout.masks[0] = 0x7C00;
            layout.masks[1] = 0x03E0;
            layout.masks[2] = 0x001F;
        } else {
            layout.masks[0] = 0xFF0000;
            layout.masks[1] = 0x00FF00;
            layout.masks[2] = 0x0000FF;
        }
        return {};
    }
    // From V2 on the masks are part of the header; after a 40-byte header they follow it.
    ByteReader reader(data, 40);
    if (!reader.le32(layout.masks[0]) || !reader.le32(layout.masks[1]) || !reader.le32(layout.masks[2]))
        return makeError(ErrorCode::Truncated, module, "bit masks cut off");
    return {};
}

Status readColours(Bytes data, std::size_t offset, uint32_t clrUsed, bool core, DibLayout& layout,
                   const char* module)
{
    if (layout.bits > 8)
        return {};
    const uint32_t full = 1u << layout.bits;
    const uint32_t stored = clrUsed == 0 ? full : clrUsed;
    // Entries past the depth's range can never be indexed; read only what can.
    const uint32_t wanted = std::min(stored, full);
    const std::size_t entrySize = core ? 3 : 4;
    bool ok = false;
    Bytes table = slice(data, offset, wanted * entrySize, ok);
    if (!ok)
        return makeError(ErrorCode::Truncated, module, "colour table cut off");
    layout.colours.resize(wanted);
    for (uint32_t i = 0; i < wanted; ++i)
        layout.colours[i] = Rgb{table[i * entrySize], table[i * entrySize + 1], table[i * entrySize + 2], 0};
    return {};
}

} // namespace

Result<DibLayout> parseDib(Bytes data, std::optional<uint32_t> offBits, const char* module)
{
    uint32_t headerSize = 0;
    if (!ByteReader(data).le32(headerSize))
        return makeError(ErrorCode::Truncated, module, "header cut off");

    DibLayout layout;
    BitmapInfoHeader info{};
    const bool core = headerSize == sizeof(BitmapCoreHeader);
    if (core) {
        BitmapCoreHeader ch{};
        if (!readRecord(data, 0, ch))
            return makeError(ErrorCode::Truncated, module, "header cut off");
        info.width = ch.width;
        info.height = ch.height;
        info.bitCount = ch.bitCount;
    } else if (isInfoHeaderSize(headerSize)) {
        // A cut OS/2 2.x header leaves the fields it lacks at zero.
        if (data.size() < std::min<uint32_t>(headerSize, sizeof(BitmapInfoHeader)))
            return makeError(ErrorCode::Truncated, module, "header cut off");
        std::memcpy(&info, data.data(), std::min<std::size_t>(headerSize, sizeof(BitmapInfoHeader)));
        if (data.size() < headerSize)
            return makeError(ErrorCode::Truncated, module, "header cut off");
    } else {
        return makeError(ErrorCode::Corrupt, module, "header size " + std::to_string(headerSize));
    }

    const int32_t width = info.width;
    const int32_t height = info.height;
    const uint16_t bits = info.bitCount;
    layout.compression = core ? kBiRgb : info.compression;
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return makeError(ErrorCode::Corrupt, module,
                         "image size " + std::to_string(width) + " x " + std::to_string(height));
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return makeError(ErrorCode::UnsupportedImage, module, std::to_string(bits) + " bits per pixel");
    layout.bits = bits;

    const uint32_t c = layout.compression;
    if (!core && isOs2Header(headerSize) && c > kBiRle4)
        return makeError(ErrorCode::UnsupportedImage, module, "OS/2 compression " + std::to_string(c));
    const bool fits = c == kBiRgb || (c == kBiRle8 && bits == 8) || (c == kBiRle4 && bits == 4) ||
                      ((c == kBiBitfields || c == kBiAlphaBitfields) && (bits == 16 || bits == 32));
    if (c == kBiJpeg || c == kBiPng)
        return makeError(ErrorCode::UnsupportedImage, module, "embedded JPEG or PNG");
    if (!fits)
        return makeError(ErrorCode::Corrupt, module,
                         "compression " + std::to_string(c) + " with " + std::to_string(bits) + " bits");

    if (auto masks = readMasks(data, layout, module); !masks)
        return masks.error();
    std::size_t tableOffset = headerSize;
    if (headerSize == 40 && c == kBiBitfields)
        tableOffset += 12;
    else if (headerSize == 40 && c == kBiAlphaBitfields)
        tableOffset += 16;
    if (auto colours = readColours(data, tableOffset, core ? 0 : info.clrUsed, core, layout, module); !colours)
        return colours.error();

    // Deeper images may carry an optional colour table too; it only moves the pixels.
    const std::size_t storedColours = bits > 8 ? (core ? 0 : info.clrUsed)
                                      : (core || info.clrUsed == 0) ? (std::size_t{1} << bits)
                                                                    : info.clrUsed;
    const std::size_t afterTable = tableOffset + storedColours * (core ? 3 : 4);
    // Writers get the pixel offset wrong often enough that an offset pointing
    // into the header or past the end is taken as a slip, not as a fault.
    layout.pixelOffset = afterTable;
    if (offBits && *offBits >= headerSize && *offBits < data.size())
        layout.pixelOffset = *offBits;

    layout.xDpi = dpiFromPelsPerMeter(info.xPelsPerMeter);
    layout.yDpi = dpiFromPelsPerMeter(info.yPelsPerMeter);
    return layout;
}

PageHeader dibPageHeader(const DibLayout& layout, FormatNumber plainFormat)
{
    PageHeader page;
    page.image.width = layout.width;
    page.image.height = layout.height;
    page.image.bitsPerPixel = outputDepth(layout.bits);
    page.image.palette = fullPalette(layout.colours, page.image.bitsPerPixel);
    page.image.xDpi = layout.xDpi;
    page.image.yDpi = layout.yDpi;
    const bool rle = layout.compression == kBiRle8 || layout.compression == kBiRle4;
    page.encoding = rle ? format::BmpRle : plainFormat;
    return page;
}

namespace {

struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    explicit Channel(uint32_t m) : mask(m)
    {
        if (m != 0) {
            shift = std::countr_zero(m);
            width = std::popcount(m);
        }
    }
    uint8_t value(uint32_t pixel) const
    {
        if (width == 0)
            return 0;
        const uint32_t v = (pixel & mask) >> shift;
        if (width >= 8)
            return static_cast<uint8_t>(v >> (width - 8));
        return static_cast<uint8_t>(v * 255u / ((1u << width) - 1));
    }
};

void convertRow(Bytes src, const DibLayout& layout, std::span<uint8_t> dst)
{
    const int32_t w = layout.width;
    switch (layout.bits) {
    case 1:
    case 4:
    case 8: copyPackedRow(src.data(), w, layout.bits, dst); break;
    case 2: widenTwoBitRow(src.data(), w, dst); break;
    case 24: std::copy_n(src.begin(), 3 * static_cast<std::size_t>(w), dst.begin()); break;
    default: {
        const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
        const int bytes = layout.bits / 8;
        for (int32_t x = 0; x < w; ++x) {
            uint32_t pixel = 0;
            for (int b = 0; b < bytes; ++b)
                pixel |= static_cast<uint32_t>(src[x * bytes + b]) << (8 * b);
            dst[3 * x] = blue.value(pixel);
            dst[3 * x + 1] = green.value(pixel);
            dst[3 * x + 2] = red.value(pixel);
        }
    }
    }
}

// Bytes the stored rows take; the last row's padding is often missing, its
// pixels must not be.
uint64_t storedBytes(const DibLayout& layout)
{
    const uint64_t stride = rowStride(layout.width, layout.bits);
    const uint64_t lastRow = (static_cast<uint64_t>(layout.width) * layout.bits + 7) / 8;
    return stride * static_cast<uint64_t>(layout.height - 1) + lastRow;
}

// The caller has checked that `pixels` holds storedBytes(layout).
void decodeUncompressed(Bytes pixels, const DibLayout& layout, Image& image)
{
    const std::size_t stride = rowStride(layout.width, layout.bits);
    for (int32_t r = 0; r < layout.height; ++r) {
        const int32_t y = layout.topDown ? r : layout.height - 1 - r;
        const std::size_t available = std::min(stride, pixels.size() - stride * r);
        convertRow(pixels.subspan(stride * r, available), layout, image.row(y));
    }
}

// RLE8 and RLE4 straight into the image, rows as stored (bottom first unless
// the header says otherwise). Pixels the stream skips are index 0.
Status decodeRle(Bytes stream, const DibLayout& layout, Image& image, const char* module)
{
    const bool rle4 = layout.compression == kBiRle4;
    const int64_t w = layout.width, h = layout.height;
    if (image.inStore()) // an image of its own starts at 0
        fillPixels(image, 0);
    int64_t x = 0, y = 0;
    auto put = [&](uint8_t value) {
        if (x < w && y < h)
            setPixel(image.row(static_cast<int32_t>(layout.topDown ? y : h - 1 - y)), static_cast<int32_t>(x),
                     layout.bits, value);
        ++x;
    };
    ByteReader in(stream);
    for (;;) {
        uint8_t count = 0, value = 0;
        if (!in.u8(count) || !in.u8(value)) {
            // Some writers leave out the end-of-bitmap code after the last row.
            if (y >= h)
                return {};
            return makeError(ErrorCode::Truncated, module, "RLE data ends at row " + std::to_string(y));
        }
        if (count > 0) {
            const int inside = static_cast<int>(std::clamp<int64_t>(w - x, 0, count));
            for (int i = 0; i < inside; ++i)
                put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            x += count - inside;
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            if (++y >= h)
                return {}; // nothing after the last row can land in the image
        } else if (value == 1) { // end of bitmap
            return {};
        } else if (value == 2) { // delta
            uint8_t dx = 0, dy = 0;
            if (!in.u8(dx) || !in.u8(dy))
                return makeError(ErrorCode::Truncated, module, "RLE delta cut off");
            x += dx;
            y += dy;
        } else { // absolute run of `value` pixels, padded to a 16-bit boundary
            const std::size_t bytes = rle4 ? (value + 1u) / 2u : value;
            Bytes run;
            if (!in.take(bytes, run))
                return makeError(ErrorCode::Truncated, module, "RLE run cut off");
            for (int i = 0; i < value; ++i)
                put(rle4 ? ((i & 1) ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
            if (bytes & 1)
                in.skip(1);
        }
    }
}

} // namespace

Result<Image> decodeDib(Bytes data, const DibLayout& layout, const Limits& limits, const char* module,
                        PixelStore* store)
{
    const PageHeader page = dibPageHeader(layout, format::Bmp);
    if (auto size = checkSize(layout.width, layout.height, page.image.bitsPerPixel, limits, module); !size)
        return size.error();
    const Bytes pixels = layout.pixelOffset < data.size() ? data.subspan(layout.pixelOffset) : Bytes{};
    const bool rle = layout.compression == kBiRle8 || layout.compression == kBiRle4;
    // Two bytes of RLE write at most 255 pixels; the codes that skip pixels
    // fill a page only up to the bytes a coding may leave out.
    const Status stored = rle ? checkCoded(page.image.stride() * static_cast<uint64_t>(layout.height), pixels.size(),
                                           kRunsMostPerByte * static_cast<uint64_t>(layout.bits) / 8, module,
                                           kUncodedPageBytes)
                              : checkCoded(storedBytes(layout), pixels.size(), 1, module);
    if (!stored)
        return stored.error();
    auto made = Image::create(page.image, limits, store);
    if (!made)
        return made;
    if (!rle) {
        decodeUncompressed(pixels, layout, *made);
        return made;
    }
    if (auto ok = decodeRle(pixels, layout, *made, module); !ok)
        return ok.error();
    return made;
}

namespace {

// One row of indexes as RLE8 or RLE4 codes: runs of three or more equal
// pixels as encoded runs, anything else as absolute runs when three or more
// pixels long, else as runs of one or two.
void encodeRleRow(std::span<const uint8_t> row, bool rle4, ByteWriter& out)
{
    const std::size_t w = row.size();
    auto runAt = [&](std::size_t i, std::size_t end) {
        std::size_t n = 1;
        while (i + n < end && n < 255 && row[i + n] == row[i])
            ++n;
        return n;
    };
    auto encoded = [&](std::size_t n, uint8_t v) {
        out.u8(static_cast<uint8_t>(n));
        out.u8(rle4 ? static_cast<uint8_t>((v << 4) | v) : v);
    };
    std::size_t i = 0;
    while (i < w) {
        const std::size_t run = runAt(i, w);
        if (run >= 3) {
            encoded(run, row[i]);
            i += run;
            continue;
        }
        std::size_t j = i;
        while (j < w && j - i < 255 && !(j + 2 < w && row[j] == row[j + 1] && row[j] == row[j + 2]))
            ++j;
        const std::size_t n = j - i;
        if (n < 3) {
            for (std::size_t k = i; k < j;) {
                const std::size_t r = runAt(k, j);
                encoded(r, row[k]);
                k += r;
            }
        } else {
            out.u8(0);
            out.u8(static_cast<uint8_t>(n));
            std::size_t bytes = 0;
            if (rle4) {
                for (std::size_t k = 0; k < n; k += 2) {
                    const uint8_t hi = row[i + k];
                    const uint8_t lo = k + 1 < n ? row[i + k + 1] : 0;
                    out.u8(static_cast<uint8_t>((hi << 4) | lo));
                    ++bytes;
                }
            } else {
                out.append(row.subspan(i, n));
                bytes = n;
            }
            if (bytes & 1)
                out.u8(0);
        }
        i = j;
    }
}

} // namespace

Result<std::vector<uint8_t>> encodeDib(const Image& image, bool rle, const char* module)
{
    const int bits = image.bitsPerPixel();
    if (rle && bits != 8 && bits != 4)
        return makeError(ErrorCode::UnsupportedImage, module,
                         "RLE holds 4- or 8-bit images, not " + std::to_string(bits) + "-bit");
    BitmapInfoHeader info{};
    info.size = sizeof(BitmapInfoHeader);
    info.width = image.width();
    info.height = image.height();
    info.planes = 1;
    info.bitCount = static_cast<uint16_t>(bits);
    info.compression = rle ? (bits == 8 ? kBiRle8 : kBiRle4) : kBiRgb;
    info.xPelsPerMeter = pelsPerMeterFromDpi(image.xDpi());
    info.yPelsPerMeter = pelsPerMeterFromDpi(image.yDpi());

    ByteWriter pixels;
    if (!rle) {
        for (int32_t y = image.height() - 1; y >= 0; --y)
            pixels.append(image.row(y));
    } else {
        std::vector<uint8_t> indexes(image.width());
        for (int32_t y = image.height() - 1; y >= 0; --y) {
            unpackIndexes(image.row(y), bits, indexes);
            encodeRleRow(indexes, bits == 4, pixels);
            pixels.u8(0);
            pixels.u8(y == 0 ? 1 : 0); // end of line, end of bitmap after the last
        }
    }
    info.sizeImage = static_cast<uint32_t>(pixels.size());

    ByteWriter out;
    out.record(info);
    for (const Rgb& c : image.palette())
        out.record(c);
    out.append(pixels.bytes());
    return out.release();
}

} // namespace imagekit::detail
