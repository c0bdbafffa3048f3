// TGA: colour-mapped, true-colour and grey pages, plain or run-length coded.
// The format has no signature at its start, so identification demands a
// header whose every field is one a TGA can have (or the version 2 footer).

#include "codec.h"
#include "kit_error.h"
#include "pixels.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

namespace imagekit::detail {

namespace {

constexpr const char* kModule = "tga";

#pragma pack(push, 1)
struct TgaHeader {
    uint8_t idLength;
    uint8_t colourMapType; // 0 none, 1 present
    uint8_t imageType;     // 1 mapped, 2 true colour, 3 grey; +8 run-length coded
    uint16_t mapFirst;
    uint16_t mapLength;
    uint8_t mapEntryBits;
    uint16_t xOrigin, yOrigin;
    uint16_t width, height;
    uint8_t pixelBits;
    uint8_t descriptor; // bits 0-3 alpha bits, 0x10 right to left, 0x20 top row first
};
#pragma pack(pop)
static_assert(sizeof(TgaHeader) == 18);
static_assert(offsetof(TgaHeader, mapFirst) == 3);
static_assert(offsetof(TgaHeader, width) == 12);
static_assert(offsetof(TgaHeader, descriptor) == 17);

constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";
constexpr std::size_t kFooterSize = 26; // extension offset, developer offset, signature with its zero

enum ImageType : uint8_t { kMapped = 1, kTrueColour = 2, kGrey = 3, kRle = 8 };

bool hasFooter(Bytes data)
{
    return data.size() >= sizeof(TgaHeader) + kFooterSize &&
           std::memcmp(data.data() + data.size() - 18, kFooterSignature, sizeof kFooterSignature) == 0;
}

// The header's fields agree with one another; nothing about the pixel data.
bool headerIsSound(const TgaHeader& h)
{
    const int type = h.imageType & ~kRle;
    if (h.imageType != type && h.imageType != (type | kRle))
        return false;
    if (h.colourMapType > 1 || h.width == 0 || h.height == 0 || (h.descriptor & 0xC0) != 0)
        return false;
    const bool entryOk = h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 || h.mapEntryBits == 32;
    if (h.colourMapType == 1 && (!entryOk || h.mapLength == 0))
        return false;
    switch (type) {
    case kMapped: return h.colourMapType == 1 && h.pixelBits == 8;
    case kTrueColour: return h.pixelBits == 15 || h.pixelBits == 16 || h.pixelBits == 24 || h.pixelBits == 32;
    case kGrey: return h.pixelBits == 8 || h.pixelBits == 16;
    default: return false;
    }
}

std::size_t mapBytes(const TgaHeader& h)
{
    return h.colourMapType ? std::size_t{h.mapLength} * ((h.mapEntryBits + 7u) / 8u) : 0;
}

bool tgaMatches(Bytes data)
{
    TgaHeader h{};
    if (!readRecord(data, 0, h) || !headerIsSound(h))
        return false;
    if (hasFooter(data))
        return true;
    // Without the footer the whole page must be there: a guess on a cut file would decode noise.
    const std::size_t pixels = std::size_t{h.width} * h.height * ((h.pixelBits + 7u) / 8u);
    const std::size_t start = sizeof h + h.idLength + mapBytes(h);
    return (h.imageType & kRle) ? data.size() > start : data.size() >= start + pixels;
}

Rgb colourOf(const uint8_t* p, int bits)
{
    if (bits == 15 || bits == 16) { // 5-5-5, the top bit an attribute
        const unsigned v = p[0] | (p[1] << 8);
        auto five = [](unsigned c) { return static_cast<uint8_t>((c & 31) * 255 / 31); };
        return rgb(five(v >> 10), five(v >> 5), five(v));
    }
    return Rgb{p[0], p[1], p[2], 0};
}

struct TgaLayout {
    TgaHeader header{};
    int depth = 0;
    std::vector<Rgb> palette;
    std::size_t pixelOffset = 0;
};

Result<TgaLayout> layoutOf(Bytes data, const Limits& limits)
{
    TgaLayout l;
    if (!readRecord(data, 0, l.header))
        return makeError(ErrorCode::Truncated, kModule, "header cut off");
    const TgaHeader& h = l.header;
    if (!headerIsSound(h))
        return makeError(ErrorCode::Corrupt, kModule, "header");
    const int type = h.imageType & ~kRle;
    l.depth = type == kTrueColour ? 24 : 8;
    if (auto size = checkSize(h.width, h.height, l.depth, limits, kModule); !size)
        return size.error();
    const std::size_t mapStart = sizeof h + h.idLength;
    bool ok = false;
    Bytes map = slice(data, mapStart, mapBytes(h), ok);
    if (!ok)
        return makeError(ErrorCode::Truncated, kModule, "colour map cut off");
    l.pixelOffset = mapStart + map.size();
    if (type == kMapped) {
        // Pixel value v shows map entry v - first.
        const std::size_t entry = (h.mapEntryBits + 7u) / 8u;
        l.palette.resize(256);
        for (std::size_t v = h.mapFirst; v < 256 && v - h.mapFirst < h.mapLength; ++v)
            l.palette[v] = colourOf(map.data() + (v - h.mapFirst) * entry, h.mapEntryBits);
    } else if (type == kGrey) {
        l.palette = greyLevels(256);
    }
    return l;
}

PageHeader headerOf(const TgaLayout& l)
{
    PageHeader page;
    page.image = ImageHeader{l.header.width, l.header.height, l.depth, l.palette, 0, 0};
    page.encoding = format::Tga;
    return page;
}

Result<PageHeader> tgaHeader(Bytes data, const PagePlace&, const Limits& limits)
{
    auto layout = layoutOf(data, limits);
    if (!layout)
        return layout.error();
    return headerOf(*layout);
}

// The pixels of a run-length coded page in file order, packets undone a
// row at a time; a packet may run on from one row into the next, and what
// is left of it after the last row is dropped.
class Runs {
public:
    Runs(Bytes data, std::size_t offset, std::size_t pixelBytes) : in_(data, offset), pixelBytes_(pixelBytes) {}

    Status next(std::span<uint8_t> out)
    {
        for (std::size_t filled = 0; filled < out.size();) {
            if (left_ == 0) {
                if (auto started = start(); !started)
                    return started;
            }
            const std::size_t bytes = std::min(left_, out.size() - filled);
            if (repeat_) {
                for (std::size_t i = 0; i < bytes; ++i)
                    out[filled + i] = source_[(done_ + i) % pixelBytes_];
            } else {
                std::copy_n(source_.begin() + static_cast<std::ptrdiff_t>(done_), bytes,
                            out.begin() + static_cast<std::ptrdiff_t>(filled));
            }
            filled += bytes;
            done_ += bytes;
            left_ -= bytes;
        }
        return {};
    }

private:
    Status start()
    {
        uint8_t packet = 0;
        if (!in_.u8(packet))
            return makeError(ErrorCode::Truncated, kModule, "packets cut off");
        const std::size_t count = (packet & 0x7Fu) + 1;
        repeat_ = packet & 0x80;
        if (!in_.take(repeat_ ? pixelBytes_ : count * pixelBytes_, source_))
            return makeError(ErrorCode::Truncated, kModule, "packet cut off");
        left_ = count * pixelBytes_;
        done_ = 0;
        return {};
    }

    ByteReader in_;
    std::size_t pixelBytes_;
    Bytes source_; // the packet's one pixel, or its pixels
    bool repeat_ = false;
    std::size_t left_ = 0; // bytes of the packet not yet given out
    std::size_t done_ = 0; // bytes of it given out
};

Result<Image> tgaDecode(Bytes data, const PagePlace&, const Limits& limits, PixelStore* store)
{
    auto layout = layoutOf(data, limits);
    if (!layout)
        return layout.error();
    const TgaLayout& l = *layout;
    const TgaHeader& h = l.header;
    const std::size_t pixelBytes = (h.pixelBits + 7u) / 8u;
    const std::size_t rowBytes = std::size_t{h.width} * pixelBytes;
    const uint64_t total = uint64_t{rowBytes} * h.height;
    const bool runLength = h.imageType & kRle;
    const uint64_t available = l.pixelOffset < data.size() ? data.size() - l.pixelOffset : 0;
    if (auto coded = checkCoded(total, available, runLength ? kRunsMostPerByte : 1, kModule); !coded)
        return coded.error();
    // Plain pixels are read where they lie; packets are undone a row at a
    // time into a row of their own.
    auto made = Image::create(headerOf(l).image, limits, store);
    if (!made)
        return made;
    Runs runs(data, l.pixelOffset, pixelBytes);
    std::vector<uint8_t> unpacked(runLength ? rowBytes : 0);
    const bool topFirst = h.descriptor & 0x20, rightToLeft = h.descriptor & 0x10;
    const int type = h.imageType & ~kRle;
    for (int32_t r = 0; r < h.height; ++r) {
        if (runLength) {
            if (auto ok = runs.next(unpacked); !ok)
                return ok.error();
        }
        const uint8_t* src = runLength ? unpacked.data() : data.data() + l.pixelOffset + r * rowBytes;
        auto row = made->row(topFirst ? r : h.height - 1 - r);
        for (int32_t i = 0; i < h.width; ++i) {
            const int32_t x = rightToLeft ? h.width - 1 - i : i;
            const uint8_t* p = src + static_cast<std::size_t>(i) * pixelBytes;
            if (type == kTrueColour) {
                const Rgb c = colourOf(p, h.pixelBits);
                row[3 * x] = c.blue;
                row[3 * x + 1] = c.green;
                row[3 * x + 2] = c.red;
            } else {
                row[x] = p[0]; // an index, or the grey level (its alpha byte, if any, follows)
            }
        }
    }
    return made;
}

Result<std::vector<uint8_t>> tgaEncode(const Image& image, uint16_t)
{
    if (image.bitsPerPixel() == 1 || image.bitsPerPixel() == 4) {
        auto wide = toIndexed8(image);
        if (!wide)
            return wide.error();
        return tgaEncode(*wide, 0);
    }
    const bool colour = image.bitsPerPixel() == 24;
    const bool grey = !colour && isGreyRamp(image.palette());
    TgaHeader h{};
    h.colourMapType = colour || grey ? 0 : 1;
    h.imageType = colour ? kTrueColour : grey ? kGrey : kMapped;
    if (h.colourMapType) {
        h.mapLength = 256;
        h.mapEntryBits = 24;
    }
    h.width = static_cast<uint16_t>(image.width());
    h.height = static_cast<uint16_t>(image.height());
    h.pixelBits = colour ? 24 : 8;
    ByteWriter out;
    out.record(h);
    if (h.colourMapType)
        for (const Rgb& c : image.palette()) {
            out.u8(c.blue);
            out.u8(c.green);
            out.u8(c.red);
        }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * (colour ? 3 : 1);
    for (int32_t y = image.height() - 1; y >= 0; --y) // bottom row first, the TGA default
        out.append(image.row(y).first(rowBytes));
    out.le32(0); // no extension area
    out.le32(0); // no developer area
    out.append(Bytes(reinterpret_cast<const uint8_t*>(kFooterSignature), sizeof kFooterSignature));
    return out.release();
}

constexpr std::array<uint16_t, 1> kSubtypes{0};

} // namespace

const Codec tgaCodec{format::Tga, kModule, tgaMatches, nullptr, tgaHeader, tgaDecode, tgaEncode, kSubtypes};

} // namespace imagekit::detail
