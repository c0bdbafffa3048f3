// PCX (planes of 1, 2, 4 or 8 bits, run-length coded) and DCX, a table of
// PCX pages.

#include "codec.h"
#include "kit_error.h"
#include "pixels.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace imagekit::detail {

namespace {

constexpr const char* kPcx = "pcx";
constexpr const char* kDcx = "dcx";

#pragma pack(push, 1)
struct PcxHeader {
    uint8_t manufacturer; // 0x0A
    uint8_t version;
    uint8_t encoding;     // 1: run-length coded
    uint8_t bitsPerPixel; // per plane
    uint16_t xMin, yMin, xMax, yMax;
    uint16_t hDpi, vDpi;
    uint8_t colourMap[48]; // 16 entries of red, green, blue
    uint8_t reserved;
    uint8_t planes;
    uint16_t bytesPerLine; // per plane
    uint16_t paletteInfo;  // 1 colour, 2 grey
    uint16_t hScreenSize, vScreenSize;
    uint8_t filler[54];
};
#pragma pack(pop)
static_assert(sizeof(PcxHeader) == 128);
static_assert(offsetof(PcxHeader, hDpi) == 12);
static_assert(offsetof(PcxHeader, colourMap) == 16);
static_assert(offsetof(PcxHeader, planes) == 65);
static_assert(offsetof(PcxHeader, bytesPerLine) == 66);

constexpr uint8_t kPaletteMarker = 0x0C;
constexpr std::size_t kTrailingPalette = 1 + 256 * 3;

// The 16 colours an EGA card starts with, for files that leave the header's map empty.
constexpr std::array<uint8_t, 48> kEgaColours{
    0,   0,   0,   0,   0,   170, 0,   170, 0,   0,   170, 170, 170, 0,   0,   170, 0,   170, 170, 85,  0,   170, 170, 170,
    85,  85,  85,  85,  85,  255, 85,  255, 85,  85,  255, 255, 255, 85,  85,  255, 85,  255, 255, 255, 85,  255, 255, 255,
};

std::vector<Rgb> coloursFrom(const uint8_t* triples, std::size_t count)
{
    std::vector<Rgb> colours(count);
    for (std::size_t i = 0; i < count; ++i)
        colours[i] = rgb(triples[3 * i], triples[3 * i + 1], triples[3 * i + 2]);
    return colours;
}

struct PcxLayout {
    PcxHeader header{};
    int32_t width = 0, height = 0;
    int bits = 0, planes = 0, depth = 0;
    std::size_t lineBytes = 0; // one plane's bytes per line
};

bool pcxMatches(Bytes data)
{
    PcxHeader h{};
    return readRecord(data, 0, h) && h.manufacturer == 0x0A && h.version <= 5 && h.encoding <= 1 &&
           (h.bitsPerPixel == 1 || h.bitsPerPixel == 2 || h.bitsPerPixel == 4 || h.bitsPerPixel == 8) &&
           h.planes >= 1 && h.planes <= 4;
}

Result<PcxLayout> layoutOf(Bytes data, const Limits& limits)
{
    PcxLayout l;
    if (!readRecord(data, 0, l.header))
        return makeError(ErrorCode::Truncated, kPcx, "header cut off");
    const PcxHeader& h = l.header;
    l.width = int32_t{h.xMax} - h.xMin + 1;
    l.height = int32_t{h.yMax} - h.yMin + 1;
    l.bits = h.bitsPerPixel;
    l.planes = h.planes;
    l.lineBytes = h.bytesPerLine;
    if (l.bits == 8 && (l.planes == 3 || l.planes == 4))
        l.depth = 24;
    else if (l.bits == 8 && l.planes == 1)
        l.depth = 8;
    else if (l.bits == 1 && l.planes == 1)
        l.depth = 1;
    else if ((l.bits == 1 && l.planes <= 4) || (l.planes == 1 && (l.bits == 2 || l.bits == 4)))
        l.depth = 4;
    else
        return makeError(ErrorCode::UnsupportedImage, kPcx,
                         std::to_string(l.planes) + " planes of " + std::to_string(l.bits) + " bits");
    if (auto size = checkSize(l.width, l.height, l.depth, limits, kPcx); !size)
        return size.error();
    if (l.lineBytes < (static_cast<std::size_t>(l.width) * l.bits + 7) / 8)
        return makeError(ErrorCode::Corrupt, kPcx, "line of " + std::to_string(l.lineBytes) + " bytes");
    return l;
}

std::vector<Rgb> paletteOf(Bytes data, const PcxLayout& l)
{
    const PcxHeader& h = l.header;
    if (l.depth == 24)
        return {};
    if (l.depth == 8) {
        if (data.size() >= sizeof(PcxHeader) + kTrailingPalette &&
            data[data.size() - kTrailingPalette] == kPaletteMarker)
            return coloursFrom(data.data() + data.size() - 768, 256);
        return greyLevels(256);
    }
    if (l.depth == 1) {
        // Most writers leave the map empty for black-and-white pages.
        const auto map = coloursFrom(h.colourMap, 2);
        return map[0] != map[1] ? map : greyLevels(2);
    }
    const bool empty = std::all_of(std::begin(h.colourMap), std::end(h.colourMap), [](uint8_t b) { return b == 0; });
    return fullPalette(coloursFrom(empty ? kEgaColours.data() : h.colourMap, 16), 4);
}

PageHeader headerOf(Bytes data, const PcxLayout& l, FormatNumber encoding)
{
    PageHeader page;
    page.image = ImageHeader{l.width, l.height, l.depth, paletteOf(data, l), l.header.hDpi, l.header.vDpi};
    page.encoding = encoding;
    return page;
}

// The plane lines of a page one scanline at a time. A run may go on from
// one scanline into the next; what is left of it after the last is dropped.
class LineDecoder {
public:
    LineDecoder(Bytes data, bool runLength) : in_(data, sizeof(PcxHeader)), runLength_(runLength) {}

    Status next(std::span<uint8_t> line)
    {
        if (!runLength_) {
            Bytes raw;
            if (!in_.take(line.size(), raw))
                return makeError(ErrorCode::Truncated, kPcx, "pixels cut off");
            std::copy(raw.begin(), raw.end(), line.begin());
            return {};
        }
        for (std::size_t filled = 0; filled < line.size();) {
            if (left_ == 0) {
                uint8_t b = 0;
                if (!in_.u8(b))
                    return makeError(ErrorCode::Truncated, kPcx,
                                     "pixels cut off at byte " + std::to_string(done_ + filled));
                left_ = 1;
                value_ = b;
                if ((b & 0xC0) == 0xC0) {
                    left_ = b & 0x3F;
                    if (!in_.u8(value_))
                        return makeError(ErrorCode::Truncated, kPcx, "run cut off");
                }
            }
            const std::size_t count = std::min(left_, line.size() - filled);
            std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(filled), count, value_);
            filled += count;
            left_ -= count;
        }
        done_ += line.size();
        return {};
    }

    // Where the coded lines stop so far.
    std::size_t end() const { return in_.position(); }

private:
    ByteReader in_;
    bool runLength_;
    uint8_t value_ = 0;
    std::size_t left_ = 0; // of the run in hand
    uint64_t done_ = 0;    // bytes of the lines before
};

void assembleRow(const uint8_t* line, const PcxLayout& l, std::span<uint8_t> row)
{
    const int32_t w = l.width;
    if (l.planes == 1) {
        if (l.bits == 2)
            widenTwoBitRow(line, w, row);
        else
            copyPackedRow(line, w, l.bits, row);
        return;
    }
    if (l.depth == 24) { // planes of red, green, blue (and alpha, left out)
        for (int32_t x = 0; x < w; ++x) {
            row[3 * x + 2] = line[x];
            row[3 * x + 1] = line[l.lineBytes + x];
            row[3 * x] = line[2 * l.lineBytes + x];
        }
        return;
    }
    for (int32_t x = 0; x < w; ++x) { // bit planes: plane p gives bit p of the index
        uint8_t index = 0;
        for (int p = 0; p < l.planes; ++p)
            index |= static_cast<uint8_t>(((line[p * l.lineBytes + (x >> 3)] >> (7 - (x & 7))) & 1) << p);
        setPixel(row, x, 4, index);
    }
}

Result<Image> decodePcx(Bytes data, const Limits& limits, FormatNumber encoding, PixelStore* store)
{
    auto layout = layoutOf(data, limits);
    if (!layout)
        return layout.error();
    const PcxLayout& l = *layout;
    const bool runLength = l.header.encoding == 1;
    const std::size_t scanline = l.lineBytes * static_cast<std::size_t>(l.planes);
    if (auto coded = checkCoded(scanline * static_cast<uint64_t>(l.height), data.size() - sizeof(PcxHeader),
                                runLength ? kRunsMostPerByte : 1, kPcx);
        !coded)
        return coded.error();
    auto made = Image::create(headerOf(data, l, encoding).image, limits, store);
    if (!made)
        return made;
    LineDecoder lines(data, runLength);
    std::vector<uint8_t> line(scanline);
    for (int32_t y = 0; y < l.height; ++y) {
        if (auto ok = lines.next(line); !ok)
            return ok.error();
        assembleRow(line.data(), l, made->row(y));
    }
    // Nothing after the lines means an older file without a palette; a piece of one means a cut file.
    const std::size_t rest = data.size() - lines.end();
    if (l.depth == 8 && rest > 0 && rest < kTrailingPalette)
        return makeError(ErrorCode::Truncated, kPcx, "palette cut off");
    return made;
}

Result<PageHeader> pcxHeader(Bytes data, const PagePlace&, const Limits& limits)
{
    auto layout = layoutOf(data, limits);
    if (!layout)
        return layout.error();
    return headerOf(data, *layout, format::Pcx);
}

Result<Image> pcxDecode(Bytes data, const PagePlace&, const Limits& limits, PixelStore* store)
{
    return decodePcx(data, limits, format::Pcx, store);
}

// Runs never cross a plane line: that is what every reader expects.
void encodeRuns(Bytes line, ByteWriter& out)
{
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i])
            ++run;
        if (run > 1 || (line[i] & 0xC0) == 0xC0)
            out.u8(static_cast<uint8_t>(0xC0 | run));
        out.u8(line[i]);
        i += run;
    }
}

Result<std::vector<uint8_t>> encodePcx(const Image& image)
{
    const int depth = image.bitsPerPixel();
    // 4-bit pages go out as four bit planes, the form every PCX reader knows.
    const int bits = depth == 24 || depth == 8 ? 8 : 1;
    const int planes = depth == 24 ? 3 : depth == 4 ? 4 : 1;
    std::size_t lineBytes = (static_cast<std::size_t>(image.width()) * bits + 7) / 8;
    lineBytes += lineBytes & 1;

    PcxHeader h{};
    h.manufacturer = 0x0A;
    h.version = 5;
    h.encoding = 1;
    h.bitsPerPixel = static_cast<uint8_t>(bits);
    h.xMax = static_cast<uint16_t>(image.width() - 1);
    h.yMax = static_cast<uint16_t>(image.height() - 1);
    h.hDpi = image.xDpi();
    h.vDpi = image.yDpi();
    h.planes = static_cast<uint8_t>(planes);
    h.bytesPerLine = static_cast<uint16_t>(lineBytes);
    h.paletteInfo = hasGreyPalette(image) ? 2 : 1;
    const auto palette = image.palette();
    if (depth <= 4)
        for (std::size_t i = 0; i < palette.size(); ++i) {
            h.colourMap[3 * i] = palette[i].red;
            h.colourMap[3 * i + 1] = palette[i].green;
            h.colourMap[3 * i + 2] = palette[i].blue;
        }

    ByteWriter out;
    out.record(h);
    std::vector<uint8_t> line(lineBytes * planes);
    for (int32_t y = 0; y < image.height(); ++y) {
        auto row = image.row(y);
        std::fill(line.begin(), line.end(), 0);
        for (int32_t x = 0; x < image.width(); ++x) {
            if (depth == 24) {
                line[x] = row[3 * x + 2];
                line[lineBytes + x] = row[3 * x + 1];
                line[2 * lineBytes + x] = row[3 * x];
            } else if (depth == 4) {
                const uint8_t index = pixelAt(row, x, 4);
                for (int p = 0; p < 4; ++p)
                    if ((index >> p) & 1)
                        line[p * lineBytes + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        }
        if (depth == 1 || depth == 8)
            std::copy_n(row.begin(), (static_cast<std::size_t>(image.width()) * depth + 7) / 8, line.begin());
        for (int p = 0; p < planes; ++p)
            encodeRuns(Bytes(line).subspan(p * lineBytes, lineBytes), out);
    }
    if (depth == 8) {
        out.u8(kPaletteMarker);
        for (const Rgb& c : palette) {
            out.u8(c.red);
            out.u8(c.green);
            out.u8(c.blue);
        }
    }
    return out.release();
}

Result<std::vector<uint8_t>> pcxEncode(const Image& image, uint16_t) { return encodePcx(image); }

// ---- DCX ----

constexpr uint32_t kDcxMagic = 987654321;
constexpr std::size_t kDcxTableEntries = 1024; // 1023 pages and the closing 0

bool dcxMatches(Bytes data)
{
    uint32_t magic = 0;
    return ByteReader(data).le32(magic) && magic == kDcxMagic;
}

// The page offsets, each checked to lie inside the file after the table.
Result<std::vector<uint64_t>> dcxPages(Bytes data, const Limits&)
{
    ByteReader in(data, 4);
    std::vector<uint64_t> offsets;
    for (std::size_t i = 0; i < kDcxTableEntries - 1; ++i) {
        uint32_t offset = 0;
        if (!in.le32(offset))
            return makeError(ErrorCode::Truncated, kDcx, "page table cut off");
        if (offset == 0)
            break;
        if (offset < in.position() || offset >= data.size())
            return makeError(ErrorCode::Corrupt, kDcx, "page offset " + std::to_string(offset));
        offsets.push_back(offset);
    }
    if (offsets.empty())
        return makeError(ErrorCode::Corrupt, kDcx, "no pages");
    return offsets;
}

// A page runs to the next page's start; pages out of order run to the end.
Bytes dcxPage(Bytes data, const PagePlace& page)
{
    const std::size_t begin = page.start;
    const std::size_t end = page.next > begin ? page.next : data.size();
    return data.subspan(begin, end - begin);
}

Result<PageHeader> dcxHeader(Bytes data, const PagePlace& page, const Limits& limits)
{
    const Bytes bytes = dcxPage(data, page);
    auto layout = layoutOf(bytes, limits);
    if (!layout)
        return layout.error();
    return headerOf(bytes, *layout, format::Dcx);
}

Result<Image> dcxDecode(Bytes data, const PagePlace& page, const Limits& limits, PixelStore* store)
{
    return decodePcx(dcxPage(data, page), limits, format::Dcx, store);
}

Result<std::vector<uint8_t>> dcxEncode(const Image& image, uint16_t)
{
    auto pcx = encodePcx(image);
    if (!pcx)
        return pcx;
    ByteWriter out;
    out.le32(kDcxMagic);
    out.le32(static_cast<uint32_t>(4 + 4 * kDcxTableEntries));
    out.fill(0, 4 * (kDcxTableEntries - 1));
    out.append(*pcx);
    return out.release();
}

constexpr std::array<uint16_t, 1> kSubtypes{0};

} // namespace

const Codec pcxCodec{format::Pcx, kPcx, pcxMatches, nullptr, pcxHeader, pcxDecode, pcxEncode, kSubtypes};
const Codec dcxCodec{format::Dcx, kDcx, dcxMatches, dcxPages, dcxHeader, dcxDecode, dcxEncode, kSubtypes};

} // namespace imagekit::detail
