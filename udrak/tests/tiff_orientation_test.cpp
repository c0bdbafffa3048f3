// A TIFF page is read the same way up on every road from a file to a
// caller's pixels (the imaging kit's four calls, the image-file library's
// lines of the file's own samples and of grey, the grey image object, the
// image objects, the image manager), whatever its colour model, depth,
// coding or layout: as libtiff's RGBA reader gives it for a top-left raster.

#include "img_owner.h"
#include "older_layer.h"
#include "scripted_sides.h"

#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>
#include <imagekit/read.h>
#include <pexlo/xdib.h>
#include <pexlo/xdib_io.h>
#include <udrak/udrak.h>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A page as colours 0xRRGGBB, rows top first; empty when it was not read.
// A page the image-file library hands over as grey holds its levels.
struct Page {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;
    bool grey = false;

    friend bool operator==(const Page&, const Page&) = default;
};

uint32_t Packed(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

// The outside judge: libtiff's RGBA reader of the first page of `judge`,
// top-left, the part of `width` x `height` pixels from (left, top).
Page Libtiff(const std::string& judge, int32_t left, int32_t top, int32_t width, int32_t height)
{
    Page page;
    TIFF* tif = TIFFOpen(judge.c_str(), "r");
    if (!tif)
        return page;
    uint32_t judgeWidth = 0, judgeHeight = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &judgeWidth);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &judgeHeight);
    std::vector<uint32_t> raster(size_t{judgeWidth} * judgeHeight);
    if (TIFFReadRGBAImageOriented(tif, judgeWidth, judgeHeight, raster.data(), ORIENTATION_TOPLEFT, 0) &&
        uint32_t(left + width) <= judgeWidth && uint32_t(top + height) <= judgeHeight) {
        page = {width, height, {}};
        for (int32_t y = top; y < top + height; ++y)
            for (int32_t x = left; x < left + width; ++x) {
                const uint32_t pixel = raster[size_t(y) * judgeWidth + size_t(x)];
                page.rgb.push_back(Packed(TIFFGetR(pixel), TIFFGetG(pixel), TIFFGetB(pixel)));
            }
    }
    TIFFClose(tif);
    return page;
}

// What the file says of its size.
std::pair<int32_t, int32_t> StoredSize(const std::string& path)
{
    uint32_t width = 0, height = 0;
    if (TIFF* tif = TIFFOpen(path.c_str(), "r")) {
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFClose(tif);
    }
    return {int32_t(width), int32_t(height)};
}

// Pixel x of a row of the kit's layout (see imagekit/image.h).
uint32_t ColourAt(const imagekit::ImageHeader& header, std::span<const uint8_t> row, int32_t x)
{
    if (header.bitsPerPixel == 24)
        return Packed(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    const int bits = header.bitsPerPixel;
    const int index = (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
    const imagekit::Rgb colour = header.palette[size_t(index)];
    return Packed(colour.red, colour.green, colour.blue);
}

void AddRow(Page& page, const imagekit::ImageHeader& header, std::span<const uint8_t> row)
{
    for (int32_t x = 0; x < header.width; ++x)
        page.rgb.push_back(ColourAt(header, row, x));
}

Page OfImage(const imagekit::Image& image)
{
    Page page{image.width(), image.height(), {}};
    for (int32_t y = 0; y < image.height(); ++y)
        AddRow(page, image.header(), image.row(y));
    return page;
}

Page KitFile(const std::string& path)
{
    const auto image = imagekit::loadImage(path);
    return image ? OfImage(*image) : Page{};
}

Page KitMemory(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto image = imagekit::loadImageFromMemory(bytes);
    return image ? OfImage(*image) : Page{};
}

// Rows handed out last first, each put where its index says.
Page KitRows(const std::string& path)
{
    struct Sink final : imagekit::RowSink {
        imagekit::ImageHeader header_;
        std::vector<std::vector<uint8_t>> rows;
        bool header(const imagekit::ImageHeader& header) override
        {
            header_ = header;
            rows.resize(size_t(header.height));
            return true;
        }
        bool row(int32_t y, std::span<const uint8_t> bytes) override
        {
            rows[size_t(y)].assign(bytes.begin(), bytes.end());
            return true;
        }
    } sink;
    if (!imagekit::readPage(path, 0, imagekit::RowOrder::BottomFirst, sink))
        return {};
    Page page{sink.header_.width, sink.header_.height, {}};
    for (const auto& row : sink.rows)
        AddRow(page, sink.header_, row);
    return page;
}

// Decoded into memory kept bottom row first, as a bitmap keeps it.
Page KitStore(const std::string& path)
{
    struct Store final : imagekit::PixelStore {
        imagekit::ImageHeader header;
        std::vector<uint8_t> bytes;
        uint8_t* rows(const imagekit::ImageHeader& given, std::ptrdiff_t& step) override
        {
            header = given;
            bytes.assign(given.stride() * size_t(given.height), 0);
            step = -std::ptrdiff_t(given.stride());
            return bytes.data() + bytes.size() - given.stride();
        }
    } store;
    if (!imagekit::loadPageInto(path, 0, store))
        return {};
    Page page{store.header.width, store.header.height, {}};
    for (int32_t y = 0; y < page.height; ++y)
        AddRow(page, store.header,
               std::span<const uint8_t>(store.bytes)
                   .subspan(size_t(page.height - 1 - y) * store.header.stride(), store.header.stride()));
    return page;
}

// The lines the image-file library hands over for `bid`: coloured by the
// table it offered, grey by its polarity without one; levels where it hands
// over grey for colours (a page of 256 colours, or a bid for grey).
Page NimbetLines(const std::string& path, void (*bid)(tagImgInfo&))
{
    using nimbet_testing::Consumer;
    Consumer::reset();
    Consumer::bid = bid;
    NimbetFile* file = nimbetOpenFile(path.c_str(), NIMBET_READ, nullptr, nullptr);
    if (!file)
        return {};
    tagImgImport methods = Consumer::methods();
    const int read = nimbetReadImage(file, &methods, 1);
    nimbetCloseFile(file);
    const tagImgInfo& lines = Consumer::confirmed;
    if (read != 1 || Consumer::bytes.size() != size_t{lines.bytesPerLine} * lines.height)
        return {};
    imagekit::ImageHeader header;
    header.width = lines.width;
    header.height = lines.height;
    header.bitsPerPixel = lines.samples * lines.bitsPerSample;
    const bool levels =
        header.bitsPerPixel == 8 && (Consumer::offeredTable.size() == 256 || bid == nimbet_testing::bidGrey);
    for (int i = 0; header.bitsPerPixel != 24 && i < 1 << header.bitsPerPixel; ++i) {
        const auto level = uint8_t(lines.polarity ? i : 255 - i);
        const RGBQUAD* offered =
            levels || size_t(i) >= Consumer::offeredTable.size() ? nullptr : &Consumer::offeredTable[size_t(i)];
        header.palette.push_back(offered ? imagekit::rgb(offered->rgbRed, offered->rgbGreen, offered->rgbBlue)
                                         : imagekit::rgb(level, level, level));
    }
    Page page{header.width, header.height, {}, levels};
    for (int32_t y = 0; y < header.height; ++y) {
        const int32_t line = lines.lineOrder ? header.height - 1 - y : y;
        AddRow(
            page, header,
            std::span<const uint8_t>(Consumer::bytes).subspan(size_t(line) * lines.bytesPerLine, lines.bytesPerLine));
    }
    return page;
}

Page NimbetOwnSamples(const std::string& path)
{
    return NimbetLines(path, nimbet_testing::bidOwnSamples);
}

Page NimbetGrey(const std::string& path)
{
    return NimbetLines(path, nimbet_testing::bidGrey);
}

// The grey image object's levels: a 1-bit page as black and white.
Page GreyObject(const std::string& path)
{
    ImgOwner owner;
    if (owner.LoadFile(path.c_str()) != 1)
        return {};
    const older_test::Pixels pixels = older_test::PixelsOf(*owner.Image());
    Page page{pixels.width, pixels.height, {}, true};
    for (const int value : pixels.values) {
        const auto level = uint32_t(pixels.bits == 1 ? (value ? 255 : 0) : value);
        page.rgb.push_back(level << 16 | level << 8 | level);
    }
    return page;
}

// Every pixel of an image object as its colour.
template <typename GetPixel>
Page OfPixels(int32_t width, int32_t height, GetPixel&& get)
{
    Page page{width, height, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            RGBQUAD colour{};
            POINT at{x, y};
            if (!get(at, colour))
                return {};
            page.rgb.push_back(Packed(colour.rgbRed, colour.rgbGreen, colour.rgbBlue));
        }
    return page;
}

Page PexloRead(const std::string& path)
{
    XDib dib;
    XDibIO io(dib.API());
    if (!io.Read(path.c_str(), 0))
        return {};
    return OfPixels(dib.API().GetWidth(), dib.API().GetHeight(),
                    [&](const POINT& at, RGBQUAD& colour) { return dib.GetPixel(at, colour); });
}

Page UdrakLoad(const std::string& path)
{
    UDRAK* image = UdrakNew();
    int32_t size[2] = {0, 0};
    Page page;
    if (UdrakLoadImage(image, path.c_str()) == 1) {
        UdrakGetImageSize(image, size);
        page = OfPixels(size[0], size[1],
                        [&](const POINT& at, RGBQUAD& colour) { return UdrakGetPixel(image, &at, &colour) == 1; });
    }
    UdrakDelete(image);
    return page;
}

// The luma of a colour (ITU-R BT.601), which a grey page must come within
// 2 levels of.
int Luma(uint32_t rgb)
{
    return int(std::lround(0.299 * (rgb >> 16) + 0.587 * (rgb >> 8 & 255) + 0.114 * (rgb & 255)));
}

// The first pixel, counted from the top left, where a page read differs
// from libtiff's.
std::string FirstDifference(const Page& read, const Page& expected)
{
    if (read.width != expected.width || read.height != expected.height)
        return "size " + std::to_string(read.width) + " x " + std::to_string(read.height) + ", libtiff's " +
               std::to_string(expected.width) + " x " + std::to_string(expected.height);
    for (size_t i = 0; i < expected.rgb.size(); ++i)
        if (read.grey ? std::abs(int(read.rgb[i] & 255) - Luma(expected.rgb[i])) > 2 : read.rgb[i] != expected.rgb[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%zu, %zu) is %06X, libtiff's %06X", i % size_t(read.width),
                          i / size_t(read.width), unsigned(read.rgb[i]), unsigned(expected.rgb[i]));
            return text;
        }
    return {};
}

struct Model {
    std::string name, judge;
    int32_t left = 0, top = 0; // where the page lies in its judge's
};

// The fixture script's pages, all eight orientations of each model.
std::vector<Model> MakeModels(const engine_testing::ScratchDir& scratch)
{
    const engine_testing::ToolRun made = engine_testing::runPython(
        {std::string(IMAGEKIT_FIXTURES_DIR) + "/make_oriented_pages.py", scratch.path().string()});
    // The script names each model it wrote.
    EXPECT_TRUE(engine_testing::judged(made, {0}, engine_testing::Prints::Always));
    std::vector<Model> models;
    std::istringstream lines(made.status == 0 ? made.out : "");
    for (Model m; lines >> m.name >> m.judge >> m.left >> m.top;)
        models.push_back(m);
    return models;
}

TEST(TiffOrientation, EveryColourModelReadsOnEveryRoadAsLibtiffTurnsItTopLeft)
{
    engine_testing::ScratchDir scratch;
    const std::vector<Model> models = MakeModels(scratch);
    ASSERT_GE(models.size(), 20u);
    const std::pair<const char*, Page (*)(const std::string&)> roads[] = {
        {"imagekit::loadImage", KitFile},      {"imagekit::loadImageFromMemory", KitMemory},
        {"imagekit::readPage", KitRows},       {"imagekit::loadPageInto", KitStore},
        {"nimbetReadImage", NimbetOwnSamples}, {"nimbetReadImage for grey", NimbetGrey},
        {"ImgOwner::LoadFile", GreyObject},    {"XDibIO::Read", PexloRead},
        {"UdrakLoadImage", UdrakLoad},
    };
    for (const Model& model : models) {
        const auto file = [&](const std::string& name, int orientation) {
            return scratch.file(name + "_o" + std::to_string(orientation) + ".tif");
        };
        const std::pair<int32_t, int32_t> size = StoredSize(file(model.name, 1));
        const auto judged = [&](int orientation) {
            return Libtiff(file(model.judge, orientation), model.left, model.top, size.first, size.second);
        };
        const Page stored = judged(1);
        ASSERT_FALSE(stored.rgb.empty()) << model.name;
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const std::string path = file(model.name, orientation);
            const Page upright = judged(orientation);
            ASSERT_FALSE(upright.rgb.empty()) << path;
            // libtiff turns by flips alone, reading left-top as top-left: every
            // orientation but those two must change the pattern, or the page
            // could not show a road that leaves it as stored.
            EXPECT_EQ(upright == stored, orientation == 1 || orientation == 5) << path;
            for (const auto& [road, read] : roads)
                EXPECT_EQ(FirstDifference(read(path), upright), "") << road << ": " << path;
        }
    }
}

} // namespace
