// GIF through giflib's record-level calls, so that a frame's size is checked
// before any of its pixels are decoded (giflib's slurping reader allocates
// whatever a header asks for). Each frame is one page, drawn on the logical
// screen over the background colour.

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
constexpr int kMaxPages = 4096;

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
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), s.input.size() - s.position);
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

Status skipImageData(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return readError(gif, "image data");
    while (block != nullptr)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return readError(gif, "image data");
    return {};
}

Status skipExtension(GifFileType* gif)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return readError(gif, "extension");
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return readError(gif, "extension");
    return {};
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

// giflib keeps a record of every image descriptor it reads, growing its
// array by one each time: a walk over many frames would copy the array over
// and over. The walk keeps none, so the array stays one record long.
void forgetSavedImage(GifFileType* gif)
{
    if (gif->ImageCount <= 0 || !gif->SavedImages)
        return;
    SavedImage& last = gif->SavedImages[gif->ImageCount - 1];
    GifFreeMapObject(last.ImageDesc.ColorMap);
    last.ImageDesc.ColorMap = nullptr;
    --gif->ImageCount;
}

// Walks the records up to the image descriptor of `page` (read, with its
// colour map) and leaves the reader at its pixels; with page -1 walks to the
// end and counts the frames.
Result<int> walkTo(GifFileType* gif, int page)
{
    int frame = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return readError(gif, "record");
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE:
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                return readError(gif, "image descriptor");
            forgetSavedImage(gif);
            if (frame == page)
                return frame;
            if (auto skipped = skipImageData(gif); !skipped)
                return skipped.error();
            if (++frame > kMaxPages)
                return makeError(ErrorCode::TooLarge, kModule, "more than " + std::to_string(kMaxPages) + " frames");
            break;
        case EXTENSION_RECORD_TYPE:
            if (auto skipped = skipExtension(gif); !skipped)
                return skipped.error();
            break;
        case TERMINATE_RECORD_TYPE:
            if (page < 0)
                return frame;
            return makeError(ErrorCode::NoSuchPage, kModule, "page " + std::to_string(page));
        default: return makeError(ErrorCode::Corrupt, kModule, "unknown record");
        }
    }
}

Result<int> gifPageCount(Bytes data, const Limits&)
{
    Stream stream{data};
    auto gif = open(stream);
    if (!gif)
        return gif.error();
    auto count = walkTo(gif->get(), -1);
    if (count && count.value() == 0)
        return makeError(ErrorCode::Corrupt, kModule, "no image");
    return count;
}

struct Frame {
    int32_t screenWidth, screenHeight; // the page
    int32_t left, top, width, height;  // the frame on it
    bool interlaced;
    std::vector<Rgb> colours;
    int background;
};

Result<Frame> frameOf(GifFileType* gif, const Limits& limits)
{
    const GifImageDesc& d = gif->Image;
    Frame f{gif->SWidth, gif->SHeight, d.Left, d.Top, d.Width, d.Height, d.Interlace != 0, {}, 0};
    // A screen that cannot hold the frame is a writer's slip: the frame decides.
    if (f.screenWidth <= 0 || f.screenHeight <= 0 || f.left + f.width > f.screenWidth ||
        f.top + f.height > f.screenHeight) {
        f.screenWidth = f.width;
        f.screenHeight = f.height;
        f.left = f.top = 0;
    }
    if (auto size = checkSize(f.width, f.height, 8, limits, kModule); !size)
        return size.error();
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

PageHeader headerOf(const Frame& f, int depth)
{
    PageHeader page;
    page.image.width = f.screenWidth;
    page.image.height = f.screenHeight;
    page.image.bitsPerPixel = depth;
    page.image.palette = fullPalette(f.colours, depth);
    page.encoding = format::Gif;
    return page;
}

Result<PageHeader> gifHeader(Bytes data, int page, const Limits& limits)
{
    Stream stream{data};
    auto gif = open(stream);
    if (!gif)
        return gif.error();
    if (auto at = walkTo(gif->get(), page); !at)
        return at.error();
    auto frame = frameOf(gif->get(), limits);
    if (!frame)
        return frame.error();
    if (auto size = checkSize(frame->screenWidth, frame->screenHeight, 8, limits, kModule); !size)
        return size.error();
    return headerOf(*frame, indexedDepth(frame->colours.size()));
}

Result<Image> gifDecode(Bytes data, int page, const Limits& limits, PixelStore* store)
{
    Stream stream{data};
    auto gif = open(stream);
    if (!gif)
        return gif.error();
    if (auto at = walkTo(gif->get(), page); !at)
        return at.error();
    auto frame = frameOf(gif->get(), limits);
    if (!frame)
        return frame.error();
    const Frame& f = *frame;
    if (auto size = checkSize(f.screenWidth, f.screenHeight, 8, limits, kModule); !size)
        return size.error();

    std::vector<uint8_t> canvas(static_cast<std::size_t>(f.screenWidth) * f.screenHeight,
                                static_cast<uint8_t>(f.background));
    std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
    // Interlaced frames come in four passes: every 8th row from 0, from 4, every 4th from 2, every 2nd from 1.
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = f.interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = f.interlaced ? kStart[pass] : 0, step = f.interlaced ? kStep[pass] : 1;
        for (int32_t y = start; y < f.height; y += step) {
            if (DGifGetLine(gif->get(), line.data(), f.width) == GIF_ERROR)
                return readError(gif->get(), "row " + std::to_string(y));
            std::copy(line.begin(), line.end(),
                      canvas.begin() + static_cast<std::ptrdiff_t>(f.top + y) * f.screenWidth + f.left);
        }
    }
    // The colour map sets the depth; a pixel naming no colour of the map is masked into it.
    const int depth = indexedDepth(f.colours.size());
    auto made = Image::create(headerOf(f, depth).image, limits, store);
    if (!made)
        return made;
    for (int32_t y = 0; y < f.screenHeight; ++y)
        packIndexes(std::span<const uint8_t>(canvas).subspan(static_cast<std::size_t>(y) * f.screenWidth,
                                                           f.screenWidth),
                    made->row(y), depth);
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

const Codec gifCodec{format::Gif, kModule, gifMatches, gifPageCount, gifHeader, gifDecode, gifEncode, kSubtypes};

} // namespace imagekit::detail
