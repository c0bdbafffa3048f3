// BMP files (a file header before a DIB) and packed DIBs (the DIB alone).

#include "dib.h"
#include "dib_records.h"
#include "kit_error.h"
#include "pixels.h"

#include <array>

namespace imagekit::detail {

namespace {

constexpr const char* kBmp = "bmp";
constexpr const char* kDib = "dib";

bool bmpMatches(Bytes data)
{
    BitmapFileHeader file{};
    uint32_t headerSize = 0;
    return readRecord(data, 0, file) && file.type == kBitmapSignature &&
           ByteReader(data, sizeof file).le32(headerSize) && headerSize >= 12 && headerSize <= 124;
}

Result<DibLayout> bmpLayout(Bytes data)
{
    BitmapFileHeader file{};
    if (!readRecord(data, 0, file))
        return makeError(ErrorCode::Truncated, kBmp, "file header cut off");
    const uint32_t offBits = file.offBits;
    std::optional<uint32_t> relative;
    if (offBits >= sizeof(BitmapFileHeader))
        relative = offBits - static_cast<uint32_t>(sizeof(BitmapFileHeader));
    return parseDib(data.subspan(sizeof(BitmapFileHeader)), relative, kBmp);
}

// The page a layout describes, refused as decoding would refuse it.
Result<PageHeader> checkedHeader(const DibLayout& layout, FormatNumber plainFormat, const Limits& limits,
                                 const char* module)
{
    PageHeader page = dibPageHeader(layout, plainFormat);
    if (auto size = checkSize(layout.width, layout.height, page.image.bitsPerPixel, limits, module); !size)
        return size.error();
    return page;
}

Result<PageHeader> bmpHeader(Bytes data, const PagePlace&, const Limits& limits)
{
    auto layout = bmpLayout(data);
    if (!layout)
        return layout.error();
    return checkedHeader(layout.value(), format::Bmp, limits, kBmp);
}

Result<Image> bmpDecode(Bytes data, const PagePlace&, const Limits& limits, PixelStore* store)
{
    auto layout = bmpLayout(data);
    if (!layout)
        return layout.error();
    return decodeDib(data.subspan(sizeof(BitmapFileHeader)), layout.value(), limits, kBmp, store);
}

Result<std::vector<uint8_t>> bmpEncode(const Image& image, uint16_t subtype)
{
    auto dib = encodeDib(image, subtype == subtypeOf(format::BmpRle), kBmp);
    if (!dib)
        return dib;
    BitmapFileHeader file{};
    file.type = kBitmapSignature;
    file.size = static_cast<uint32_t>(sizeof file + dib->size());
    file.offBits = static_cast<uint32_t>(sizeof file + sizeof(BitmapInfoHeader) + image.palette().size() * 4);
    ByteWriter out;
    out.record(file);
    out.append(dib.value());
    return out.release();
}

// A packed DIB has no signature: take it when the header size and the
// fields after it are all ones that a bitmap can have.
bool dibMatches(Bytes data)
{
    uint32_t size = 0;
    if (!ByteReader(data).le32(size))
        return false;
    if (size == sizeof(BitmapCoreHeader)) {
        BitmapCoreHeader ch{};
        return readRecord(data, 0, ch) && ch.planes == 1 && ch.width > 0 && ch.height > 0 &&
               (ch.bitCount == 1 || ch.bitCount == 4 || ch.bitCount == 8 || ch.bitCount == 24);
    }
    BitmapInfoHeader info{};
    if ((size != 40 && size != 108 && size != 124) || !readRecord(data, 0, info))
        return false;
    const uint16_t bits = info.bitCount;
    return info.planes == 1 && info.width > 0 && info.height != 0 && info.compression <= kBiAlphaBitfields &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

Result<PageHeader> dibHeader(Bytes data, const PagePlace&, const Limits& limits)
{
    auto layout = parseDib(data, std::nullopt, kDib);
    if (!layout)
        return layout.error();
    return checkedHeader(layout.value(), format::Dib, limits, kDib);
}

Result<Image> dibDecode(Bytes data, const PagePlace&, const Limits& limits, PixelStore* store)
{
    auto layout = parseDib(data, std::nullopt, kDib);
    if (!layout)
        return layout.error();
    return decodeDib(data, layout.value(), limits, kDib, store);
}

constexpr std::array<uint16_t, 2> kBmpSubtypes{0, subtypeOf(format::BmpRle)};

} // namespace

const Codec bmpCodec{format::Bmp, kBmp, bmpMatches, nullptr, bmpHeader, bmpDecode, bmpEncode, kBmpSubtypes};
const Codec dibCodec{format::Dib, kDib, dibMatches, nullptr, dibHeader, dibDecode, nullptr, {}};

} // namespace imagekit::detail
