// JPEG and GIF: fixtures written straight through libjpeg and giflib (not
// through the kit), the kit's writer checked by libjpeg's own header reader.

#include "test_support.h"

#include <cstdio>
#include <gif_lib.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace imagekit_test {
namespace {

using namespace imagekit;
using engine_testing::ScratchDir;

struct JpegSpec {
    int width = 40, height = 24;
    // Has to agree with space: 1 for grey, 3 for RGB, 4 for CMYK.
    int components = 3;
    J_COLOR_SPACE space = JCS_RGB;
    // Unit 1 is dots per inch and 2 is dots per centimetre. The densities are narrowed to 16 bits
    // when written.
    int densityUnit = 1, xDensity = 200, yDensity = 200;
    bool progressive = false;
};

// Smooth gradients, so that JPEG's losses stay small.
uint8_t smooth(int x, int y, int c) { return static_cast<uint8_t>(x * 3 + y * 2 + c * 20); }

// Follows libjpeg's required order: error handler, create, destination, input description,
// defaults, changes to the defaults, start, rows, finish. The standard error handler exits the
// process on a fatal error, so no failure is returned.
std::vector<uint8_t> libjpegFile(const JpegSpec& spec)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Starting from null makes libjpeg allocate the buffer with malloc and hand it over, which is
    // why it is released with free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = spec.width;
    cinfo.image_height = spec.height;
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.space;
    // Reads in_color_space to choose the file's colour space, so the input fields come first. It
    // also resets quality, scan layout and density, so those are set after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (spec.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.density_unit = static_cast<UINT8>(spec.densityUnit);
    cinfo.X_density = static_cast<UINT16>(spec.xDensity);
    cinfo.Y_density = static_cast<UINT16>(spec.yDensity);
    jpeg_start_compress(&cinfo, TRUE);
    // One row of interleaved samples, reused for each line. The fourth component, K, is always
    // 255, which in inverted storage means no black ink.
    std::vector<uint8_t> row(static_cast<std::size_t>(spec.width * spec.components));
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < spec.width; ++x)
            for (int c = 0; c < spec.components; ++c)
                row[x * spec.components + c] = c == 3 ? 255 : smooth(x, y, c);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer may have moved while it grew; its final address and size are set by
    // jpeg_finish_compress, so the copy has to wait for that and come before the free.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

// Asks libjpeg and not the kit, so that a mistake shared by the kit's writer and reader cannot
// hide the true component count.
int jpegComponents(const std::vector<uint8_t>& bytes)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const int components = cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
    return components;
}

void expectNear(uint8_t actual, uint8_t expected, int x, int y)
{
    // The difference is taken in int, as bytes would wrap: 3 - 5 would be 254. A failure leaves
    // this helper but not the calling test, so further pixels are still compared.
    ASSERT_LE(std::abs(int{actual} - int{expected}), 8) << x << "," << y;
}

TEST(ImagekitJpegRead, GreyColourCmykAndProgressiveFixtures)
{
    JpegSpec grey;
    grey.components = 1;
    grey.space = JCS_GRAYSCALE;
    auto greyImage = loadImageFromMemory(libjpegFile(grey));
    ASSERT_TRUE(greyImage.ok()) << greyImage.error().message;
    EXPECT_EQ(greyImage->width(), 40);
    EXPECT_EQ(greyImage->height(), 24);
    EXPECT_EQ(greyImage->bitsPerPixel(), 8);
    EXPECT_TRUE(isGreyRamp(greyImage->palette()));
    EXPECT_EQ(greyImage->xDpi(), 200);
    // The raw bytes can be compared with grey levels because the palette was found to be a grey
    // ramp.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            expectNear(greyImage->row(y)[x], smooth(x, y, 0), x, y);

    JpegSpec colour;
    // 118 * 2.54 = 299.7 must round to 300 dpi and 79 * 2.54 = 200.7 to 201; cutting off the
    // fraction would give 299 and 200.
    colour.densityUnit = 2; // dots per centimetre
    colour.xDensity = 118;
    colour.yDensity = 79;
    auto colourImage = loadImageFromMemory(libjpegFile(colour));
    ASSERT_TRUE(colourImage.ok()) << colourImage.error().message;
    EXPECT_EQ(colourImage->bitsPerPixel(), 24);
    EXPECT_EQ(colourImage->xDpi(), 300);
    EXPECT_EQ(colourImage->yDpi(), 201);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            // Red and blue are expected 40 apart, well beyond the tolerance of 8, so swapped
            // channels would fail.
            const Rgb c = colourAt(*colourImage, x, y);
            expectNear(c.red, smooth(x, y, 0), x, y);
            expectNear(c.blue, smooth(x, y, 2), x, y);
        }

    // libjpeg marks CMYK files as Adobe's, whose inks are stored inverted: C, M, Y read as R, G, B at full K.
    JpegSpec cmyk;
    cmyk.components = 4;
    cmyk.space = JCS_CMYK;
    auto cmykImage = loadImageFromMemory(libjpegFile(cmyk));
    ASSERT_TRUE(cmykImage.ok()) << cmykImage.error().message;
    EXPECT_EQ(cmykImage->bitsPerPixel(), 24);
    for (int x = 0; x < 40; ++x)
        expectNear(colourAt(*cmykImage, x, 5).green, smooth(x, 5, 1), x, 5);

    JpegSpec progressive;
    progressive.progressive = true;
    const auto progressiveBytes = libjpegFile(progressive);
    // A progressive file keeps the general JPEG format number; just the encoding tells it from a
    // baseline one.
    auto info = readInfoFromMemory(progressiveBytes);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->format, format::Jpeg);
    EXPECT_EQ(info->encoding, format::JpegProgressive);
    auto progressiveImage = loadImageFromMemory(progressiveBytes);
    ASSERT_TRUE(progressiveImage.ok());
    expectNear(colourAt(*progressiveImage, 10, 10).red, smooth(10, 10, 0), 10, 10);
}

// Where the first scan's entropy-coded data begins and ends.
std::pair<std::size_t, std::size_t> firstScanData(const std::vector<uint8_t>& bytes)
{
    // Steps over the two-byte start marker. The input must be a whole JPEG with a scan, since the
    // result is not checked for a missing one.
    std::size_t at = 2;
    // Walks the segments up to the start-of-scan marker FF DA. A segment's length is big-endian
    // and counts its own two bytes but not the marker: FF E0 00 10 moves on by 2 + 16 = 18.
    while (at + 4 <= bytes.size() && !(bytes[at] == 0xFF && bytes[at + 1] == 0xDA))
        at += 2 + (std::size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
    // The scan marker has a header of its own, with a length of the same kind; the coded data
    // starts behind it.
    const std::size_t begin = at + 2 + (std::size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
    std::size_t end = begin;
    // An FF in the data does not end it when followed by 00, which is a stuffed byte, or by D0 to
    // D7, the restart markers. D3 & F8 is D0, so the walk goes on; D9 & F8 is D8, so the end
    // marker stops it.
    while (end + 1 < bytes.size() && !(bytes[end] == 0xFF && bytes[end + 1] != 0 && (bytes[end + 1] & 0xF8) != 0xD0))
        ++end;
    return {begin, end};
}

// libjpeg fills the blocks after a scan's data ends with zeros and calls it
// a warning: a page whose first scan stops halfway, its end marker right
// after the cut, is refused as cut.
TEST(ImagekitJpegRead, APageWhoseScanStopsEarlyIsRefusedAsCut)
{
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        JpegSpec spec;
        spec.width = 64;
        spec.height = 48;
        spec.progressive = progressive;
        auto bytes = libjpegFile(spec);
        // The intact file has to load first, so that the later refusal can be put down to the cut.
        ASSERT_TRUE(loadImageFromMemory(bytes).ok());
        const auto [begin, end] = firstScanData(bytes);
        ASSERT_LT(begin + 8, end);
        // Drops the second half of the first scan with all that follows: data from 600 to 1000
        // would end at 800. In a progressive file the later scans go too.
        bytes.resize((begin + end) / 2);
        bytes.insert(bytes.end(), {0xFF, 0xD9});
        auto cut = loadImageFromMemory(bytes);
        ASSERT_FALSE(cut.ok());
        EXPECT_EQ(cut.code(), ErrorCode::Truncated) << cut.error().message;
    }
    clearErrors();
}

TEST(ImagekitJpegWrite, OneComponentForGreyThreeForColourWhateverTheFileName)
{
    struct Case {
        int bits;
        bool greyPalette;
        int components;
    };
    ScratchDir dir;
    for (const Case c : {Case{1, true, 1}, Case{4, true, 1}, Case{8, true, 1}, Case{8, false, 3}, Case{4, false, 3},
                         Case{24, false, 3}}) {
        SCOPED_TRACE(std::to_string(c.bits) + (c.greyPalette ? " grey" : " colour"));
        Image image = patternImage(30, 20, c.bits, 300, 150);
        // patternImage gives a coloured palette; replacing it with a grey one is what should bring
        // the file down to one component.
        if (c.greyPalette) {
            const auto grey = greyPalette(c.bits);
            std::copy(grey.begin(), grey.end(), image.palette().begin());
        }
        for (FormatNumber f : {format::Jpeg, format::JpegProgressive}) {
            const std::string path = dir.file("picture.tif"); // the name says TIFF; the number decides
            ASSERT_TRUE(saveImage(path, image, f).ok());
            const auto bytes = engine_testing::readBytes(path);
            ASSERT_GE(bytes.size(), 3u);
            // FF D8 is JPEG's start marker; a TIFF would begin with II or MM.
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0xD8);
            EXPECT_EQ(jpegComponents(bytes), c.components);
            auto info = readInfoFromMemory(bytes);
            ASSERT_TRUE(info.ok());
            EXPECT_EQ(info->encoding, f);
            EXPECT_EQ(info->firstPage.width, 30);
            EXPECT_EQ(info->firstPage.xDpi, 300);
            EXPECT_EQ(info->firstPage.yDpi, 150);
        }
    }
}

// ---- GIF ----

struct GifOut {
    std::vector<uint8_t> bytes;
};

// giflib's output callback. It must return the number of bytes taken, as giflib treats a smaller
// count as a write error.
int gifWrite(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<GifOut*>(gif->UserData);
    out->bytes.insert(out->bytes.end(), data, data + length);
    return length;
}

// Page 0: 20 x 10, four colours, pattern index (x + 3y) % 4. Page 1: an
// interlaced 8 x 6 frame at (5, 2) with its own two colours, black where x + y is odd.
std::vector<uint8_t> giflibFile()
{
    GifOut out;
    int error = 0;
    // giflib keeps the address of out and hands it back as UserData, so out has to live until the
    // file is closed.
    GifFileType* gif = EGifOpen(&out, gifWrite, &error);
    EXPECT_NE(gif, nullptr);
    GifColorType global[4];
    for (int i = 0; i < 4; ++i) {
        const Rgb c = patternColour(i);
        global[i] = GifColorType{c.red, c.green, c.blue};
    }
    // The colour count must be a power of two, or giflib makes no map.
    ColorMapObject* globalMap = GifMakeMapObject(4, global);
    EGifPutScreenDesc(gif, 20, 10, 2, 0, globalMap);
    // A null map leaves this frame with the screen's global colours.
    EGifPutImageDesc(gif, 0, 0, 20, 10, false, nullptr);
    std::vector<GifPixelType> line(20);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            line[x] = static_cast<GifPixelType>(patternIndex(x, y, 4));
        EGifPutLine(gif, line.data(), 20);
    }
    GifColorType local[2] = {{255, 255, 255}, {0, 0, 0}};
    ColorMapObject* localMap = GifMakeMapObject(2, local);
    // The interlace flag just marks the frame; giflib writes rows in the order given, so the loop
    // below has to supply the interlaced order.
    EGifPutImageDesc(gif, 5, 2, 8, 6, true, localMap);
    for (int start : {0, 4, 2, 1}) { // interlaced rows go out pass by pass
        // The passes start at rows 0, 4, 2 and 1 with steps 8, 8, 4 and 2. Six rows therefore go
        // out as 0, 4, 2, 1, 3, 5.
        const int step = start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2;
        for (int y = start; y < 6; y += step) {
            for (int x = 0; x < 8; ++x)
                line[x] = static_cast<GifPixelType>((x + y) % 2);
            EGifPutLine(gif, line.data(), 8);
        }
    }
    // Closing writes the trailer, so the bytes are complete from here on.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(globalMap);
    GifFreeMapObject(localMap);
    return out.bytes;
}

TEST(ImagekitGifRead, FramesArePagesOnTheLogicalScreen)
{
    const auto bytes = giflibFile();
    auto info = readInfoFromMemory(bytes);
    ASSERT_TRUE(info.ok()) << info.error().message;
    EXPECT_EQ(info->format, format::Gif);
    EXPECT_EQ(info->pageCount, 2);

    auto first = loadImageFromMemory(bytes, 0);
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_EQ(first->width(), 20);
    EXPECT_EQ(first->height(), 10);
    // Four colours would fit in 2 bits, but the page takes the next depth in use, 4.
    EXPECT_EQ(first->bitsPerPixel(), 4);
    EXPECT_EQ(first->xDpi(), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(colourAt(*first, x, y), patternColour(patternIndex(x, y, 4)));

    auto second = loadImageFromMemory(bytes, 1);
    ASSERT_TRUE(second.ok()) << second.error().message;
    // The page is as wide as the screen, not as the 8-pixel frame, so the frame's pixels are
    // looked up at their offset of (5, 2).
    EXPECT_EQ(second->width(), 20);
    EXPECT_EQ(second->bitsPerPixel(), 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(colourAt(*second, 5 + x, 2 + y), (x + y) % 2 ? rgb(0, 0, 0) : rgb(255, 255, 255))
                << x << "," << y;
}

// One white pixel at (2, 3) of a black screen of the given size.
std::vector<uint8_t> onePixelOnAScreen(int width, int height)
{
    GifOut out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &error);
    EXPECT_NE(gif, nullptr);
    GifColorType colours[2] = {{255, 255, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    // The last number before the map is the background index, 1, which is black; the frame's pixel
    // uses index 0, white.
    EGifPutScreenDesc(gif, width, height, 1, 1, map);
    EGifPutImageDesc(gif, 2, 3, 1, 1, false, nullptr);
    GifPixelType white = 0;
    EGifPutLine(gif, &white, 1);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out.bytes;
}

// A screen is the page while its frame's data could have filled it, or it
// is small; beyond that the page is the frame alone, and a warning says so.
TEST(ImagekitGifRead, AScreenItsFrameCannotFillLeavesTheFrameAlone)
{
    struct Case {
        int screen;
        int page;
    };
    for (const Case c : {Case{300, 300}, Case{23000, 1}}) {
        SCOPED_TRACE(c.screen);
        // Warnings from an earlier case would otherwise be counted for this one.
        clearErrors();
        const auto bytes = onePixelOnAScreen(c.screen, c.screen);
        auto info = readInfoFromMemory(bytes);
        auto page = loadImageFromMemory(bytes);
        ASSERT_TRUE(info.ok() && page.ok());
        EXPECT_EQ(info->firstPage.width, c.page);
        ASSERT_EQ(page->width(), c.page);
        ASSERT_EQ(page->height(), c.page);
        // With the screen as the page the pixel keeps its place at (2, 3); with the frame alone it
        // is the whole page, at (0, 0).
        const int x = c.page == 1 ? 0 : 2, y = c.page == 1 ? 0 : 3;
        EXPECT_EQ(colourAt(*page, x, y), rgb(255, 255, 255));
        // On the 300-wide page the far corner (299, 299) must show the black background. On the 1
        // x 1 page it is the white pixel again.
        EXPECT_EQ(colourAt(*page, c.page - 1, c.page - 1), c.page == 1 ? rgb(255, 255, 255) : rgb(0, 0, 0));
        const auto errors = pendingErrors();
        const bool warned = std::any_of(errors.begin(), errors.end(), [](const Error& e) {
            return e.code == ErrorCode::Warning && e.module == "gif" && e.message.find("frame alone") != std::string::npos;
        });
        // Checks both ways: the warning must appear when the screen is dropped and stay away when
        // it is kept.
        EXPECT_EQ(warned, c.page == 1);
    }
    clearErrors();
}

TEST(ImagekitGifWrite, PaletteImagesAndFewColouredTrueColourRoundTrip)
{
    for (int bits : {1, 4, 8}) {
        const Image original = patternImage(17, 9, bits, 0, 0); // GIF has no resolution
        auto bytes = encodeImage(original, format::Gif);
        ASSERT_TRUE(bytes.ok()) << bytes.error().message;
        auto back = loadImageFromMemory(bytes.value());
        ASSERT_TRUE(back.ok()) << back.error().message;
        expectSameImage(*back, original);
    }
    // 24 bits of few colours become a palette; of many, a clear refusal.
    const Image few = patternImage(10, 10, 24, 0, 0);
    auto fewBytes = encodeImage(few, format::Gif);
    ASSERT_TRUE(fewBytes.ok());
    auto back = loadImageFromMemory(fewBytes.value());
    ASSERT_TRUE(back.ok());
    // Compared by colour and not as whole images, because a true-colour original comes back with a
    // palette.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(colourAt(*back, x, y), patternRgb(x, y));
    const Image many = patternImage(40, 40, 24);
    EXPECT_EQ(encodeImage(many, format::Gif).code(), ErrorCode::UnsupportedImage);
}

} // namespace
} // namespace imagekit_test
