// PNG through libpng. libpng reports errors by longjmp to the setjmp of the
// step that called it; its warnings go to the kit's error list.

#include "codec.h"
#include "kit_error.h"
#include "pixels.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <string>

namespace imagekit::detail {

namespace {

constexpr const char* kModule = "png";

// Shared by one Reader or Writer and its libpng callbacks. libpng holds its address as both error
// pointer and I/O pointer, so it must stay put as long as the png struct lives. Reading uses input
// and position, writing uses output.
struct PngState {
    Bytes input;
    std::size_t position = 0;
    std::vector<uint8_t>* output = nullptr;
    std::string error;
    std::vector<std::string> warnings;
};

PngState& stateOf(png_structp png) { return *static_cast<PngState*>(png_get_error_ptr(png)); }

// libpng requires that an error handler never return. The jump lands in the setjmp of whichever
// step is running, readInfo, readRows or write, which then returns false. The first message is
// kept for message() to report.
[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    PngState& state = stateOf(png);
    if (state.error.empty())
        state.error = message ? message : "error";
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message)
{
    PngState& state = stateOf(png);
    // A damaged file can raise a warning for every chunk, so the list stops at 16 entries.
    if (state.warnings.size() < 16)
        state.warnings.emplace_back(message ? message : "warning");
}

void readData(png_structp png, png_bytep out, png_size_t length)
{
    PngState& state = *static_cast<PngState*>(png_get_io_ptr(png));
    // position never passes the size, as it advances only after this check, so the subtraction
    // cannot wrap; position + length could.
    if (state.input.size() - state.position < length)
        png_error(png, "file truncated");
    std::memcpy(out, state.input.data() + state.position, length);
    state.position += length;
}

void writeData(png_structp png, png_bytep data, png_size_t length)
{
    PngState& state = *static_cast<PngState*>(png_get_io_ptr(png));
    state.output->insert(state.output->end(), data, data + length);
}

// The output is a vector in memory, so there is nothing to flush. The empty function is still
// passed, because libpng puts its own stdio flush in place of a null one.
void flushData(png_structp) {}

bool pngMatches(Bytes data) { return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0; }

// The most a chunk other than IDAT may hold. libpng takes a longer chunk as a
// benign error and allocates its whole length anyway, so the bound is kept
// here, before libpng sees the data.
constexpr uint32_t kChunkMost = 16u << 20;

// length is what the file declares, not yet compared with the bytes that are there. type points
// into the input and is four characters without a closing zero.
struct ChunkHead {
    uint32_t length;
    const uint8_t* type;
};

// Calls `each` with the head of every chunk up to IEND, or up to the end of
// the data; stops early when `each` returns false.
template <typename Each>
void walkChunks(Bytes data, Each each)
{
    // Chunks start after the 8-byte signature. Each head is a 4-byte length and a 4-byte type, so
    // the walk ends once fewer than 8 bytes remain.
    for (std::size_t at = 8; at + 8 <= data.size();) {
        // The length is big-endian: bytes 00 00 01 00 give 256.
        const uint32_t length = uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 |
                                uint32_t{data[at + 2]} << 8 | data[at + 3];
        const ChunkHead head{length, data.data() + at + 4};
        if (!each(head) || std::memcmp(head.type, "IEND", 4) == 0)
            return;
        // The 12 covers length, type and CRC: an IHDR of 13 bytes at offset 8 puts the next chunk
        // at 33. The sum is made in 64 bits, since a length of 0xFFFFFFFF plus 12 would wrap to 11
        // in 32. A chunk running past the data moves the walk to its end.
        at += std::min<uint64_t>(uint64_t{length} + 12, data.size() - at);
    }
}

bool isIdat(const ChunkHead& head) { return std::memcmp(head.type, "IDAT", 4) == 0; }

// Counts compressed pixel bytes really present, which pngDecode weighs against the size the header
// promises.
uint64_t idatBytes(Bytes data)
{
    uint64_t total = 0;
    const std::size_t end = data.size();
    walkChunks(data, [&](const ChunkHead& head) {
        // The chunk's data begins at type + 4. A chunk declaring 1000 bytes with 200 left in the
        // file counts as 200, so a false length cannot raise the total.
        if (isIdat(head))
            total += std::min<uint64_t>(head.length, end - static_cast<std::size_t>(head.type + 4 - data.data()));
        return true;
    });
    return total;
}

// IDAT is read in pieces; every other chunk is read whole into memory.
Status checkChunkLengths(Bytes data)
{
    Status status;
    // The first chunk over the bound ends the walk and its error is returned; if none is found,
    // status keeps its default, which is success.
    walkChunks(data, [&](const ChunkHead& head) {
        if (isIdat(head) || head.length <= kChunkMost)
            return true;
        status = makeError(ErrorCode::TooLarge, kModule,
                           "chunk " + std::string(reinterpret_cast<const char*>(head.type), 4) + " of " +
                               std::to_string(head.length) + " bytes");
        return false;
    });
    return status;
}

uint16_t dpiOf(png_structp png, png_infop info, bool x)
{
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    // 0 stands for an unknown resolution: either there is no pHYs chunk, or its unit is
    // unspecified and gives only the pixel's aspect ratio.
    if (!png_get_pHYs(png, info, &resX, &resY, &unit) || unit != PNG_RESOLUTION_METER)
        return 0;
    return dpiFromPelsPerMeter(x ? resX : resY);
}

// How the decoded rows become Image rows.
enum class Road { Packed, TwoBit, Grey, GreyAlpha, Rgb, Rgba };

// Holds one libpng read from header to last row. readInfo must succeed before readRows or the
// accessors for the page, road and row sizes mean anything, and readRows can run only once, as it
// consumes the input.
class Reader {
public:
    Reader(Bytes data, const Limits& limits) : limits_(limits)
    {
        state_.input = data;
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state_, onError, onWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~Reader()
    {
        // Either struct may be null if its creation failed. Warnings are handed over here so that
        // they reach the error list whether decoding succeeded or not.
        png_destroy_read_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr, nullptr);
        for (auto& w : state_.warnings)
            recordWarning(kModule, std::move(w));
    }
    // A copy would destroy the same libpng structs twice, and libpng would still point at the
    // state_ of the first Reader.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads the header and chooses the transformations; the page's header lands in page_.
    bool readInfo()
    {
        // From here on an error in any libpng call below, those in chooseRoad included, comes back
        // to this line and gives false. A null info_ means that the constructor could not create
        // the structs.
        if (!info_ || setjmp(png_jmpbuf(png_)) != 0)
            return false;
        png_set_read_fn(png_, &state_, readData);
        // With these set, libpng refuses an oversized IHDR while reading the header, before any
        // row memory is needed.
        png_set_user_limits(png_, static_cast<png_uint_32>(limits_.maxWidth),
                            static_cast<png_uint_32>(limits_.maxHeight));
        // Limits how many ancillary chunks libpng will store; the next call limits the memory one
        // chunk may take.
        png_set_chunk_cache_max(png_, 1000);
        png_set_chunk_malloc_max(png_, kChunkMost);
        png_read_info(png_, info_);
        // Has to follow png_read_info, which fills the info it asks about, and come before any row
        // is read, as it sets the transformations.
        chooseRoad();
        return true;
    }

    bool interlaced() const { return png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE; }

    // Decodes the page into `rows`: all of them for an interlaced page, whose
    // passes come back to every row; one, used over again, for any other.
    // Each finished row is handed to `take` with its index.
    template <typename Take>
    bool readRows(std::vector<png_bytep>& rows, Take take)
    {
        // The jump point set in readInfo ended when that function returned, so this step needs one
        // of its own before it calls libpng.
        if (setjmp(png_jmpbuf(png_)) != 0)
            return false;
        const auto height = static_cast<int32_t>(png_get_image_height(png_, info_));
        // The number of rows tells the two cases apart. A plain page one pixel high also takes
        // this branch, with the same result.
        if (rows.size() == static_cast<std::size_t>(height)) {
            png_read_image(png_, rows.data());
            for (int32_t y = 0; y < height; ++y)
                take(y, rows[static_cast<std::size_t>(y)]);
        } else {
            for (int32_t y = 0; y < height; ++y) {
                // The next read overwrites this row, so `take` must be done with it when it
                // returns.
                png_read_row(png_, rows.front(), nullptr);
                take(y, rows.front());
            }
        }
        png_read_end(png_, nullptr); // a file cut after its pixels is still cut
        return true;
    }

    // The length of a row as libpng hands it over, after the transformations; buffers are sized by
    // this one and not by storedRowBytes.
    std::size_t rowBytes() const { return rowBytes_; }
    // A row as the file stores it, before the filter byte.
    uint64_t storedRowBytes() const { return storedRowBytes_; }
    Road road() const { return road_; }
    const PageHeader& page() const { return page_; }
    std::string message() const { return state_.error.empty() ? "decoding stopped" : state_.error; }

private:
    // Maps the PNG's colour type and depth to a kit depth, a palette and a Road for convertRow.
    // bitDepth is the file's own depth, read before 16-bit samples are reduced.
    void chooseRoad()
    {
        const png_uint_32 width = png_get_image_width(png_, info_);
        const png_uint_32 height = png_get_image_height(png_, info_);
        const int bitDepth = png_get_bit_depth(png_, info_);
        const int colourType = png_get_color_type(png_, info_);
        ImageHeader& h = page_.image;
        h.width = static_cast<int32_t>(width);
        h.height = static_cast<int32_t>(height);
        h.xDpi = dpiOf(png_, info_, true);
        h.yDpi = dpiOf(png_, info_, false);
        page_.encoding = format::Png;
        // Must be worked out before png_read_update_info changes depth and channels. RGB at 16
        // bits and width 100 stores (100 * 48 + 7) / 8 = 600 bytes, while rowBytes_ becomes 300.
        // Ten 1-bit pixels round up to 2 bytes.
        storedRowBytes_ = (uint64_t{width} * static_cast<uint64_t>(bitDepth * png_get_channels(png_, info_)) + 7) / 8;

        // Leaves at most 8 bits a sample, which the Grey, GreyAlpha, Rgb and Rgba roads count on.
        png_set_strip_16(png_);
        png_set_interlace_handling(png_);
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            // No 2-bit page is made: such rows are widened to 4 bits, and the palette is filled
            // out for that depth.
            h.bitsPerPixel = bitDepth == 2 ? 4 : bitDepth;
            road_ = bitDepth == 2 ? Road::TwoBit : Road::Packed;
            h.palette = fullPalette(paletteOverWhite(), h.bitsPerPixel);
        } else if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
            // PNG's grey levels at 1 and 4 bits are exactly the kit's grey palettes.
            h.bitsPerPixel = bitDepth == 1 ? 1 : 4;
            h.palette = bitDepth == 2 ? fullPalette(greyLevels(4), 4) : greyPalette(h.bitsPerPixel);
            road_ = bitDepth == 2 ? Road::TwoBit : Road::Packed;
        } else if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            // Grey with alpha needs no more than 8 bits either, because convertRow lays it over
            // white and drops the alpha.
            h.bitsPerPixel = 8;
            h.palette = greyPalette(8);
            road_ = colourType == PNG_COLOR_TYPE_GRAY ? Road::Grey : Road::GreyAlpha;
        } else {
            // The kit's 24-bit rows run blue, green, red. With alpha the order becomes blue,
            // green, red, alpha, so alpha is still the fourth byte.
            png_set_bgr(png_);
            h.bitsPerPixel = 24;
            road_ = colourType == PNG_COLOR_TYPE_RGB ? Road::Rgb : Road::Rgba;
        }
        // Applies the requested transformations to info_; png_get_rowbytes would give the
        // untransformed length before it.
        png_read_update_info(png_, info_);
        rowBytes_ = png_get_rowbytes(png_, info_);
    }

    // Transparent palette entries are shown over white, as on paper.
    std::vector<Rgb> paletteOverWhite()
    {
        png_colorp entries = nullptr;
        int count = 0;
        std::vector<Rgb> palette;
        if (!png_get_PLTE(png_, info_, &entries, &count))
            return palette;
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        png_get_tRNS(png_, info_, &alpha, &alphaCount, nullptr);
        for (int i = 0; i < count && i < 256; ++i) {
            // tRNS may hold fewer entries than the palette; the ones past its end are opaque.
            const unsigned a = (alpha && i < alphaCount) ? alpha[i] : 255;
            // The 127 rounds to nearest. Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 =
            // 127; alpha 255 returns v itself and alpha 0 gives 255.
            auto over = [a](unsigned v) { return static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255); };
            palette.push_back(rgb(over(entries[i].red), over(entries[i].green), over(entries[i].blue)));
        }
        return palette;
    }

    PngState state_;
    Limits limits_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    PageHeader page_;
    Road road_ = Road::Packed;
    std::size_t rowBytes_ = 0;
    uint64_t storedRowBytes_ = 0;
};

uint8_t overWhite(unsigned v, unsigned a) { return static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255); }

// Turns one row as libpng delivers it into one page row. Rows decoded straight into the page do
// not pass through here.
void convertRow(Road road, const uint8_t* src, int32_t width, int bitsPerPixel, std::span<uint8_t> row)
{
    switch (road) {
    case Road::Packed: copyPackedRow(src, width, bitsPerPixel, row); break;
    case Road::TwoBit: widenTwoBitRow(src, width, row); break;
    case Road::Grey: std::copy_n(src, width, row.begin()); break;
    case Road::GreyAlpha:
        for (int32_t x = 0; x < width; ++x)
            row[x] = overWhite(src[2 * x], src[2 * x + 1]);
        break;
    case Road::Rgb: std::copy_n(src, 3 * static_cast<std::size_t>(width), row.begin()); break;
    // Four bytes in, three out. Both sides are blue first, so c needs no swapping.
    case Road::Rgba:
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = overWhite(src[4 * x + c], src[4 * x + 3]);
        break;
    }
}

// Decodes no pixels. The chunk check comes first because png_read_info already loads the chunks
// ahead of the first IDAT.
Result<PageHeader> pngHeader(Bytes data, const PagePlace&, const Limits& limits)
{
    if (auto chunks = checkChunkLengths(data); !chunks)
        return chunks.error();
    Reader reader(data, limits);
    if (!reader.readInfo())
        return makeError(ErrorCode::Corrupt, kModule, reader.message());
    const ImageHeader& h = reader.page().image;
    if (auto size = checkSize(h.width, h.height, h.bitsPerPixel, limits, kModule); !size)
        return size.error();
    return reader.page();
}

// The checks run before the page and row buffers are allocated, so a small file that declares a
// huge page is turned away cheaply.
Result<Image> pngDecode(Bytes data, const PagePlace&, const Limits& limits, PixelStore* store)
{
    if (auto chunks = checkChunkLengths(data); !chunks)
        return chunks.error();
    Reader reader(data, limits);
    if (!reader.readInfo())
        return makeError(ErrorCode::Corrupt, kModule, reader.message());
    const ImageHeader& h = reader.page().image;
    if (auto size = checkSize(h.width, h.height, h.bitsPerPixel, limits, kModule); !size)
        return size.error();
    if (auto row = checkRowBytes(reader.rowBytes(), limits, kModule); !row)
        return row.error();
    // Filter bytes are left out, so this is the least the IDAT data must inflate to.
    const uint64_t inflated = reader.storedRowBytes() * static_cast<uint64_t>(h.height);
    // The pixel bytes a page needs must be reachable from the compressed bytes its IDAT chunks hold.
    if (auto stored = checkCoded(inflated, idatBytes(data) + 1, kDeflateMostPerByte, kModule); !stored)
        return stored.error();
    // An interlaced page's passes come back to every row, so libpng needs
    // all of them at once: where its rows are laid out as the page's
    // (indexes and grey levels of 1, 4 or 8 bits, colour without alpha)
    // they are the page's own rows, else rows of their own beside the page.
    const Road road = reader.road();
    const bool interlaced = reader.interlaced();
    const bool intoPage = interlaced && (road == Road::Packed || road == Road::Grey || road == Road::Rgb);
    // For a page 1000 rows high: interlaced RGB needs 0 buffer rows, interlaced RGBA 1000, and any
    // page that is not interlaced 1.
    const std::size_t bufferRows = intoPage ? 0 : interlaced ? static_cast<std::size_t>(h.height) : 1;
    // The buffer and the page exist at the same time, so the limit is held against their sum.
    if (auto size = checkBytes(reader.rowBytes() * bufferRows + h.stride() * static_cast<uint64_t>(h.height), limits,
                               kModule);
        !size)
        return size.error();
    auto made = Image::create(h, limits, store);
    if (!made)
        return made;
    Image& image = made.value();
    std::vector<uint8_t> buffer(reader.rowBytes() * bufferRows);
    // These pointers go into the page or into buffer, so neither may be reallocated before
    // readRows ends.
    std::vector<png_bytep> rows(intoPage ? static_cast<std::size_t>(h.height) : bufferRows);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = intoPage ? image.row(static_cast<int32_t>(y)).data() : buffer.data() + y * reader.rowBytes();
    // For rows already in the page only the unused bits at the end are left to clear: ten 1-bit
    // pixels fill 2 bytes and leave 6 bits over.
    const auto take = [&](int32_t y, const uint8_t* row) {
        if (!intoPage)
            convertRow(road, row, h.width, h.bitsPerPixel, image.row(y));
        else if (road == Road::Packed)
            clearPaddingBits(image.row(y), h.width, h.bitsPerPixel);
    };
    if (!reader.readRows(rows, take))
        return makeError(ErrorCode::Corrupt, kModule, reader.message());
    return made;
}

// ---- writing ----

class Writer {
public:
    // Keeps a pointer to output, which must therefore outlive the Writer.
    explicit Writer(std::vector<uint8_t>& output)
    {
        state_.output = &output;
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state_, onError, onWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~Writer()
    {
        png_destroy_write_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr);
        for (auto& w : state_.warnings)
            recordWarning(kModule, std::move(w));
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool write(const Image& image, int colourType, std::vector<png_color>& palette)
    {
        if (!info_ || setjmp(png_jmpbuf(png_)) != 0)
            return false;
        png_set_write_fn(png_, &state_, writeData, flushData);
        // A 24-bit page is three samples of 8 bits; for the others the depth of a sample is that
        // of the pixel.
        const int bitDepth = image.bitsPerPixel() == 24 ? 8 : image.bitsPerPixel();
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                     bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_PLTE(png_, info_, palette.data(), static_cast<int>(palette.size()));
        // pHYs is written only when both directions are known; without it dpiOf reads back 0.
        if (image.xDpi() > 0 && image.yDpi() > 0)
            png_set_pHYs(png_, info_, static_cast<png_uint_32>(pelsPerMeterFromDpi(image.xDpi())),
                         static_cast<png_uint_32>(pelsPerMeterFromDpi(image.yDpi())), PNG_RESOLUTION_METER);
        png_write_info(png_, info_);
        // Page rows are blue first and PNG stores red first. libpng swaps in its own row buffer,
        // so the const image is not changed.
        if (image.bitsPerPixel() == 24)
            png_set_bgr(png_);
        for (int32_t y = 0; y < image.height(); ++y)
            png_write_row(png_, image.row(y).data());
        png_write_end(png_, nullptr);
        return true;
    }
    std::string message() const { return state_.error.empty() ? "encoding stopped" : state_.error; }

private:
    PngState state_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

Result<std::vector<uint8_t>> pngEncode(const Image& image, uint16_t)
{
    const auto pal = image.palette();
    // A grey page needs no PLTE, since PNG implies its levels. The entries must match in order: a
    // ramp from white to black stays a palette page.
    int colourType = PNG_COLOR_TYPE_PALETTE;
    if (image.bitsPerPixel() == 24)
        colourType = PNG_COLOR_TYPE_RGB;
    else if (std::equal(pal.begin(), pal.end(), greyPalette(image.bitsPerPixel()).begin()))
        colourType = PNG_COLOR_TYPE_GRAY; // PNG's grey levels are exactly the kit's grey palettes
    // Filled for every page that has a palette, but written only when the colour type is PALETTE.
    std::vector<png_color> palette;
    for (const Rgb& c : pal)
        palette.push_back(png_color{c.red, c.green, c.blue});
    std::vector<uint8_t> bytes;
    Writer writer(bytes);
    if (!writer.write(image, colourType, palette))
        return makeError(ErrorCode::WriteFailed, kModule, writer.message());
    return bytes;
}

constexpr std::array<uint16_t, 1> kSubtypes{0};

} // namespace

// The functions above are reached through this entry; decoding and encoding share no state between
// calls.
const Codec pngCodec{format::Png, kModule, pngMatches, nullptr, pngHeader, pngDecode, pngEncode, kSubtypes};

} // namespace imagekit::detail
