// GIF through giflib's record-level calls, so that a frame's size is checked
// before any of its pixels are decoded (giflib's slurping reader allocates
// whatever a header asks for). Each frame is one page, drawn on the logical
// screen over the background colour; a screen far larger than its frame's
// data could fill is left out, and the frame alone is the page. The frames
// are found by our own walk over the blocks, and giflib reads only the page's.

#include "codec.h"
#include "kit_error.h"
#include "pixels.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace imagekit::detail {

namespace {

constexpr const char* kModule = "gif";
// A page number is a 16-bit count for the image library above; a file of
// thousands of tiny frames is not a document.
constexpr std::size_t kMaxPages = 4096;
// LZW: a code of w bits names a string shorter than the 2^w entries it can
// reach, and giflib goes on decoding with a full table, so 12-bit codes give
// the most: 4096 pixels each.
constexpr uint64_t kLzwMostPerByte = 4096 * 8 / 12 + 1;

struct Stream {
    Bytes input;
    std::size_t position = 0;
    std::vector<uint8_t>* output = nullptr;
};

int readData(GifFileType* gif, GifByteType* out, int length)
{
    Stream& s = *static_cast<Stream*>(gif->UserData);
    if (length <= 0)
        return 0;
    const std::size_t left = s.position < s.input.size() ? s.input.size() - s.position : 0;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), left);
    std::memcpy(out, s.input.data() + s.position, n);
    s.position += n;
    return static_cast<int>(n);
}

int writeData(GifFileType* gif, const GifByteType* data, int length)
{
    Stream& s = *static_cast<Stream*>(gif->UserData);
    s.output->insert(s.output->end(), data, data + length);
    return length;
}

std::string giflibError(int code)
{
    const char* text = GifErrorString(code);
    return text ? text : "giflib error " + std::to_string(code);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifReader = std::unique_ptr<GifFileType, GifCloser>;

bool gifMatches(Bytes data)
{
    return data.size() >= 6 && std::memcmp(data.data(), "GIF", 3) == 0 &&
           (std::memcmp(data.data() + 3, "87a", 3) == 0 || std::memcmp(data.data() + 3, "89a", 3) == 0);
}

Error readError(const GifFileType* gif, const std::string& what)
{
    const int code = gif ? gif->Error : 0;
    const bool truncated = code == D_GIF_ERR_READ_FAILED || code == D_GIF_ERR_EOF_TOO_SOON;
    return makeError(truncated ? ErrorCode::Truncated : ErrorCode::Corrupt, kModule,
                     what + ": " + giflibError(code));
}

Result<GifReader> open(Stream& stream)
{
    int error = 0;
    GifReader gif(DGifOpen(&stream, readData, &error));
    if (!gif)
        return makeError(error == D_GIF_ERR_READ_FAILED ? ErrorCode::Truncated : ErrorCode::Corrupt, kModule,
                         giflibError(error));
    return gif;
}

// giflib keeps a record of every image descriptor it reads; the reader
// reads one, and keeps none.
void forgetSavedImage(GifFileType* gif)
{
    if (gif->ImageCount <= 0 || !gif->SavedImages)
        return;
    SavedImage& last = gif->SavedImages[gif->ImageCount - 1];
    GifFreeMapObject(last.ImageDesc.ColorMap);
    last.ImageDesc.ColorMap = nullptr;
    --gif->ImageCount;
}

std::size_t colourTableBytes(uint8_t flags) { return (flags & 0x80) ? std::size_t{3} << ((flags & 7) + 1) : 0; }

// Past the chain of sub-blocks at `at` and its terminator, adding up their
// contents; 0 when the data ends first.
std::size_t skipSubBlocks(const uint8_t* bytes, std::size_t size, std::size_t at, uint64_t& contents)
{
    while (at < size) {
        const std::size_t length = bytes[at++];
        if (length == 0)
            return at;
        if (size - at < length)
            return 0;
        at += length;
        contents += length;
    }
    return 0;
}

// Past the image at `descriptor` (its descriptor, colour table and LZW
// data), adding up its coded bytes: the code size and the sub-blocks'
// contents; 0 when the data ends first.
std::size_t skipImage(Bytes data, std::size_t descriptor, uint64_t& coded)
{
    const uint8_t* bytes = data.data();
    const std::size_t size = data.size();
    coded = 1; // the code size
    std::size_t at = size - descriptor > 11 ? descriptor + 11 + colourTableBytes(bytes[descriptor + 9]) : size;
    return at < size ? skipSubBlocks(bytes, size, at, coded) : 0;
}

// Steps from block to block, by their lengths alone, to the trailer: where
// each frame's image descriptor begins, found in one light pass over the
// file's blocks, where giflib would read every record.
Result<std::vector<uint64_t>> gifPages(Bytes data, const Limits&)
{
    auto cut = [](const std::string& what) { return makeError(ErrorCode::Truncated, kModule, what + " cut off"); };
    const uint8_t* bytes = data.data();
    const std::size_t size = data.size();
    std::size_t at = size < 13 ? 0 : 13 + colourTableBytes(bytes[10]);
    if (at == 0 || at > size)
        return cut("screen descriptor");
    std::vector<uint64_t> frames;
    for (;;) {
        if (at >= size)
            return cut("record");
        const uint8_t type = bytes[at];
        if (type == ';')
            break;
        uint64_t coded = 0;
        if (type == '!') {
            at = size - at > 2 ? skipSubBlocks(bytes, size, at + 2, coded) : 0;
            if (at == 0)
                return cut("extension");
            continue;
        }
        if (type != ',')
            return makeError(ErrorCode::Corrupt, kModule, "unknown record");
        const std::size_t descriptor = at;
        at = skipImage(data, descriptor, coded);
        if (at == 0)
            return cut("image " + std::to_string(frames.size()));
        if (frames.size() == kMaxPages)
            return makeError(ErrorCode::TooLarge, kModule, "more than " + std::to_string(kMaxPages) + " frames");
        frames.push_back(descriptor);
    }
    if (frames.empty())
        return makeError(ErrorCode::Corrupt, kModule, "no image");
    return frames;
}

// giflib at the image descriptor of `page`, read with its colour map.
struct FrameReader {
    Stream stream;
    GifReader gif;
    uint64_t codedBytes = 0;
};

Result<std::unique_ptr<FrameReader>> openFrame(Bytes data, const PagePlace& page)
{
    auto reader = std::make_unique<FrameReader>();
    const std::size_t descriptor = static_cast<std::size_t>(page.start);
    if (descriptor >= data.size() || data[descriptor] != ',' || skipImage(data, descriptor, reader->codedBytes) == 0)
        return makeError(ErrorCode::Corrupt, kModule, "no image " + std::to_string(page.number));
    reader->stream.input = data;
    auto gif = open(reader->stream);
    if (!gif)
        return gif.error();
    reader->gif = std::move(gif.value());
    reader->stream.position = descriptor;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(reader->gif.get(), &type) == GIF_ERROR || type != IMAGE_DESC_RECORD_TYPE ||
        DGifGetImageDesc(reader->gif.get()) == GIF_ERROR)
        return readError(reader->gif.get(), "image descriptor");
    forgetSavedImage(reader->gif.get());
    return reader;
}

// A screen may hold this many pixels around its frame whatever the frame's
// data; beyond that only as many as the frame's data could have coded, so
// that each page costs in proportion to its own bytes.
constexpr uint64_t kScreenAroundAnyFrame = uint64_t{1} << 18;

struct Frame {
    int32_t screenWidth, screenHeight; // the page
    int32_t left, top, width, height;  // the frame on it
    bool interlaced;
    std::vector<Rgb> colours;
    int background;
    bool alone; // a screen its frame's data cannot fill: the frame is the page
};

Result<Frame> frameOf(GifFileType* gif, uint64_t codedBytes, const Limits& limits)
{
    const GifImageDesc& d = gif->Image;
    Frame f{gif->SWidth, gif->SHeight, d.Left, d.Top, d.Width, d.Height, d.Interlace != 0, {}, 0, false};
    if (auto size = checkSize(f.width, f.height, 8, limits, kModule); !size)
        return size.error();
    const uint64_t framePixels = uint64_t(f.width) * uint64_t(f.height);
    if (auto coded = checkCoded(framePixels, codedBytes, kLzwMostPerByte, kModule); !coded)
        return coded.error();
    // A screen that cannot hold the frame is a writer's slip: the frame decides.
    const bool holds = f.screenWidth > 0 && f.screenHeight > 0 && f.left + f.width <= f.screenWidth &&
                       f.top + f.height <= f.screenHeight;
    if (holds) {
        if (auto size = checkSize(f.screenWidth, f.screenHeight, 8, limits, kModule); !size)
            return size.error();
    }
    const uint64_t around = holds ? uint64_t(f.screenWidth) * uint64_t(f.screenHeight) - framePixels : 0;
    f.alone = around > std::max(kScreenAroundAnyFrame, codedBytes * kLzwMostPerByte);
    if (!holds || f.alone) {
        f.screenWidth = f.width;
        f.screenHeight = f.height;
        f.left = f.top = 0;
    }
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (map && map->Colors)
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            f.colours.push_back(rgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    else
        f.colours = greyLevels(256);
    // The background index names a colour of the global map; under a local map it means nothing.
    f.background = (!d.ColorMap && gif->SColorMap) ? gif->SBackGroundColor : 0;
    return f;
}

PageHeader headerOf(const Frame& f)
{
    const int depth = indexedDepth(f.colours.size());
    PageHeader page;
    page.image.width = f.screenWidth;
    page.image.height = f.screenHeight;
    page.image.bitsPerPixel = depth;
    page.image.palette = fullPalette(f.colours, depth);
    page.encoding = format::Gif;
    return page;
}

Result<PageHeader> gifHeader(Bytes data, const PagePlace& page, const Limits& limits)
{
    auto reader = openFrame(data, page);
    if (!reader)
        return reader.error();
    auto frame = frameOf((*reader)->gif.get(), (*reader)->codedBytes, limits);
    if (!frame)
        return frame.error();
    return headerOf(*frame);
}

// Indexes of one frame row into the page's row at `left`; an index naming
// no colour of the map is masked into the depth.
void putIndexes(std::span<const GifPixelType> line, int32_t left, int depth, std::span<uint8_t> row)
{
    if (depth == 8) {
        std::copy(line.begin(), line.end(), row.begin() + left);
        return;
    }
    const auto mask = static_cast<uint8_t>((1u << depth) - 1);
    for (std::size_t x = 0; x < line.size(); ++x)
        setPixel(row, left + static_cast<int32_t>(x), depth, line[x] & mask);
}

Result<Image> gifDecode(Bytes data, const PagePlace& page, const Limits& limits, PixelStore* store)
{
    auto reader = openFrame(data, page);
    if (!reader)
        return reader.error();
    auto frame = frameOf((*reader)->gif.get(), (*reader)->codedBytes, limits);
    if (!frame)
        return frame.error();
    const Frame& f = *frame;
    if (f.alone) {
        const GifFileType& gif = *(*reader)->gif;
        recordWarning(kModule, "a screen of " + std::to_string(gif.SWidth) + " x " + std::to_string(gif.SHeight) +
                                   " pixels around a frame its data cannot fill: the page is the frame alone");
    }
    const PageHeader header = headerOf(f);
    auto made = Image::create(header.image, limits, store);
    if (!made)
        return made;
    const int depth = header.image.bitsPerPixel;
    fillPixels(*made, static_cast<uint8_t>(f.background & ((1 << depth) - 1)));
    std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
    // Interlaced frames come in four passes: every 8th row from 0, from 4, every 4th from 2, every 2nd from 1.
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = f.interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = f.interlaced ? kStart[pass] : 0, step = f.interlaced ? kStep[pass] : 1;
        for (int32_t y = start; y < f.height; y += step) {
            if (DGifGetLine((*reader)->gif.get(), line.data(), f.width) == GIF_ERROR)
                return readError((*reader)->gif.get(), "row " + std::to_string(y));
            putIndexes(line, f.left, depth, made->row(f.top + y));
        }
    }
    return made;
}

// ---- writing ----

// The image's colours as a palette and one index per pixel; 24-bit images of
// more than 256 colours have no such form.
Result<Image> asIndexed(const Image& image)
{
    if (image.bitsPerPixel() != 24)
        return image;
    std::unordered_map<uint32_t, uint8_t> indexOf;
    std::vector<Rgb> colours;
    for (int32_t y = 0; y < image.height(); ++y) {
        auto row = image.row(y);
        for (int32_t x = 0; x < image.width(); ++x) {
            const uint32_t key = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
            if (indexOf.count(key))
                continue;
            if (colours.size() == 256)
                return makeError(ErrorCode::UnsupportedImage, kModule, "more than 256 colours");
            indexOf.emplace(key, static_cast<uint8_t>(colours.size()));
            colours.push_back(Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0});
        }
    }
    ImageHeader header = image.header();
    header.bitsPerPixel = 8;
    header.palette = fullPalette(colours, 8);
    auto made = Image::create(header);
    if (!made)
        return made;
    for (int32_t y = 0; y < image.height(); ++y) {
        auto src = image.row(y);
        auto dst = made->row(y);
        for (int32_t x = 0; x < image.width(); ++x)
            dst[x] = indexOf[src[3 * x] | (src[3 * x + 1] << 8) | (src[3 * x + 2] << 16)];
    }
    return made;
}

struct MapCloser {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

Result<std::vector<uint8_t>> writeGif(const Image& image)
{
    std::vector<GifColorType> colours;
    for (const Rgb& c : image.palette())
        colours.push_back(GifColorType{c.red, c.green, c.blue});
    std::unique_ptr<ColorMapObject, MapCloser> map(
        GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
    if (!map)
        return makeError(ErrorCode::OutOfMemory, kModule, "colour map");

    std::vector<uint8_t> bytes;
    Stream stream{{}, 0, &bytes};
    int error = 0;
    GifFileType* gif = EGifOpen(&stream, writeData, &error);
    if (!gif)
        return makeError(ErrorCode::WriteFailed, kModule, giflibError(error));
    auto fail = [&](const std::string& what) {
        const int code = gif->Error;
        EGifCloseFile(gif, &error);
        return makeError(ErrorCode::WriteFailed, kModule, what + ": " + giflibError(code));
    };
    const int bits = image.bitsPerPixel();
    if (EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map.get()) == GIF_ERROR)
        return fail("screen");
    if (EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_ERROR)
        return fail("image");
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.width()));
    for (int32_t y = 0; y < image.height(); ++y) {
        unpackIndexes(image.row(y), bits, line);
        if (EGifPutLine(gif, line.data(), image.width()) == GIF_ERROR)
            return fail("row " + std::to_string(y));
    }
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        return makeError(ErrorCode::WriteFailed, kModule, giflibError(error));
    return bytes;
}

Result<std::vector<uint8_t>> gifEncode(const Image& image, uint16_t)
{
    auto indexed = asIndexed(image);
    if (!indexed)
        return indexed.error();
    return writeGif(*indexed);
}

constexpr std::array<uint16_t, 1> kSubtypes{0};

} // namespace

const Codec gifCodec{format::Gif, kModule, gifMatches, gifPages, gifHeader, gifDecode, gifEncode, kSubtypes};

} // namespace imagekit::detail
