// Loading image files: size, depth, resolution and pixels of fixtures the
// tests write with the format libraries themselves.

#include "image_files.h"
#include "udrak_support.h"

#include <engine_testing/heap_peak.h>
#include <engine_testing/scratch_dir.h>
#include <grulen/grulen_object.h>
#include <imagekit/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using image_files::Picture;
using namespace udrak_test;

std::vector<uint32_t> ValuesOf(const Picture& p, std::function<uint32_t(int, int)> f)
{
    std::vector<uint32_t> v;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            v.push_back(f(x, y));
    return v;
}

struct Fixture {
    const char* name;
    int32_t width, height, bits;
    uint16_t xDpi, yDpi;
    bool lossless;
    std::function<uint32_t(int, int)> pixel;
    // Writes the file and returns its path.
    std::function<std::string(const engine_testing::ScratchDir&, const Picture&)> write;
    std::vector<uint32_t> palette;
};

std::string Bmp(const engine_testing::ScratchDir& dir, const Picture& p)
{
    const std::string path = dir.file("fixture.bmp");
    EXPECT_TRUE(image_files::WriteFile(path, image_files::BmpBytes(p)));
    return path;
}

std::string Rle8(const engine_testing::ScratchDir& dir, const Picture& p)
{
    const std::string path = dir.file("fixture.rle");
    EXPECT_TRUE(image_files::WriteFile(path, image_files::BmpBytes(p, true)));
    return path;
}

std::function<std::string(const engine_testing::ScratchDir&, const Picture&)> Tiff(uint16_t compression)
{
    return [compression](const engine_testing::ScratchDir& dir, const Picture& p) {
        const std::string path = dir.file("fixture.tif");
        EXPECT_TRUE(image_files::WriteTiff(path, {p}, compression));
        return path;
    };
}

std::string Jpeg(const engine_testing::ScratchDir& dir, const Picture& p)
{
    const std::string path = dir.file("fixture.jpg");
    EXPECT_TRUE(image_files::WriteJpeg(path, p));
    return path;
}

std::string Png(const engine_testing::ScratchDir& dir, const Picture& p)
{
    const std::string path = dir.file("fixture.png");
    EXPECT_TRUE(image_files::WritePng(path, p));
    return path;
}

uint32_t Checker(int x, int y) { return uint32_t((x / 3 + y / 2) % 2); }
uint32_t Ramp(int x, int y) { return uint32_t(x * 16 + y * 8) % 256; }
uint32_t Colours(int x, int y) { return uint32_t(x * 0x203040 + y * 0x0A0B0C) & 0xFFFFFF; }

TEST(UdrakLoad, FixturesComeWithTheirSizeDepthResolutionAndPixels)
{
    const std::vector<uint32_t> mono{0x000000, 0xFFFFFF};
    const Fixture fixtures[] = {
        {"BMP 1 bit", 13, 5, 1, 300, 300, true, Checker, Bmp, mono},
        {"BMP 4 bits", 5, 3, 4, 200, 200, true, [](int x, int y) { return uint32_t(x + 5 * y) % 16; }, Bmp,
         image_files::GreyRamp(4)},
        {"BMP 8 bits", 7, 4, 8, 150, 150, true, Ramp, Bmp, image_files::GreyRamp(8)},
        {"BMP 24 bits", 6, 2, 24, 96, 96, true, Colours, Bmp, {}},
        {"BMP RLE8", 9, 3, 8, 300, 300, true, [](int x, int) { return uint32_t(x / 4); }, Rle8, image_files::GreyRamp(8)},
        {"TIFF G4", 40, 10, 1, 300, 300, true, Checker, Tiff(COMPRESSION_CCITTFAX4), mono},
        {"TIFF LZW grey", 20, 6, 8, 200, 200, true, Ramp, Tiff(COMPRESSION_LZW), image_files::GreyRamp(8)},
        {"TIFF LZW colour", 8, 3, 24, 300, 300, true, Colours, Tiff(COMPRESSION_LZW), {}},
        {"JPEG grey", 16, 16, 8, 72, 72, false, Ramp, Jpeg, image_files::GreyRamp(8)},
        {"JPEG colour", 16, 8, 24, 300, 300, false, Colours, Jpeg, {}},
        {"PNG", 5, 5, 24, 120, 120, true, Colours, Png, {}},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        engine_testing::ScratchDir dir;
        const Picture picture = image_files::Make(f.width, f.height, f.bits, f.palette, f.xDpi, f.pixel);
        const std::string path = f.write(dir, picture);
        Image image = NewImage();
        ASSERT_EQ(UdrakLoadImage(image.get(), path.c_str()), 1);
        EXPECT_EQ(UdrakIsEmpty(image.get()), 0);
        int32_t size[2] = {-1, -1};
        UdrakGetImageSize(image.get(), size);
        EXPECT_EQ(size[0], f.width);
        EXPECT_EQ(size[1], f.height);
        EXPECT_EQ(UdrakGetBitsPerPixel(image.get()), f.bits);
        int16_t dpi[2] = {-1, -1};
        UdrakGetResolution(image.get(), dpi);
        EXPECT_EQ(dpi[0], f.xDpi);
        EXPECT_EQ(dpi[1], f.yDpi);
        if (f.lossless) {
            EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(image.get())).values, ValuesOf(picture, f.pixel));
        }
    }
}

TEST(UdrakLoad, PagesOfAMultiPageFile)
{
    engine_testing::ScratchDir dir;
    const Picture first = image_files::Make(16, 8, 1, {0, 0xFFFFFF}, 300, Checker);
    const Picture second = image_files::Make(10, 4, 8, image_files::GreyRamp(8), 200, Ramp);
    ASSERT_TRUE(image_files::WriteTiff(dir.file("two.tif"), {first, second}, COMPRESSION_LZW));
    Image image = NewImage();
    int32_t size[2];

    ASSERT_EQ(UdrakLoadImage(image.get(), dir.file("two.tif").c_str()), 1);
    UdrakGetImageSize(image.get(), size);
    EXPECT_THAT(size, testing::ElementsAre(16, 8));

    ASSERT_EQ(UdrakLoadImageEx(image.get(), dir.file("two.tif").c_str(), 1), 1);
    UdrakGetImageSize(image.get(), size);
    EXPECT_THAT(size, testing::ElementsAre(10, 4));
    EXPECT_EQ(UdrakGetBitsPerPixel(image.get()), 8);

    ConsoleLines console;
    EXPECT_EQ(UdrakLoadImageEx(image.get(), dir.file("two.tif").c_str(), 2), 0);
    EXPECT_EQ(UdrakIsEmpty(image.get()), 1);
    EXPECT_EQ(console.reports(), 1);
}

TEST(UdrakLoad, AFileThatCannotBeReadEmptiesTheImage)
{
    engine_testing::ScratchDir dir;
    ASSERT_TRUE(image_files::WriteFile(dir.file("pic.bmp"),
                                       image_files::BmpBytes(image_files::Make(4, 4, 24, {}, 300, Colours))));
    ASSERT_TRUE(image_files::WriteFile(dir.file("junk.bmp"), {'B', 'M', 0, 0, 0, 9, 9}));
    Image image = NewImage();
    int32_t size[2] = {-1, -1};

    ConsoleLines console;
    ASSERT_EQ(UdrakLoadImage(image.get(), dir.file("pic.bmp").c_str()), 1);
    EXPECT_EQ(UdrakLoadImage(image.get(), dir.file("missing.bmp").c_str()), 0);
    EXPECT_EQ(UdrakIsEmpty(image.get()), 1);
    UdrakGetImageSize(image.get(), size);
    EXPECT_THAT(size, testing::ElementsAre(0, 0));
    EXPECT_EQ(UdrakGetBitsPerPixel(image.get()), 0);
    EXPECT_EQ(console.reports(), 0);  // a missing picture is no fault of the library

    ASSERT_EQ(UdrakLoadImage(image.get(), dir.file("pic.bmp").c_str()), 1);
    EXPECT_EQ(UdrakLoadImage(image.get(), dir.file("junk.bmp").c_str()), 0);
    EXPECT_EQ(UdrakIsEmpty(image.get()), 1);
    EXPECT_EQ(console.reports(), 1);

    ASSERT_EQ(UdrakLoadImage(image.get(), dir.file("pic.bmp").c_str()), 1);
    EXPECT_EQ(UdrakLoadImage(image.get(), nullptr), 0);
    EXPECT_EQ(UdrakIsEmpty(image.get()), 1);
    EXPECT_EQ(UdrakLoadImage(nullptr, dir.file("pic.bmp").c_str()), 0);
}

// A 1.8 KB RLE8 bitmap may claim 65535 x 11000 pixels: it is refused from its
// header, with a console line, before anything is allocated for it.
TEST(UdrakLoad, AHeaderAskingForMoreThanAnyPageIsRefusedWithAConsoleLine)
{
    engine_testing::ScratchDir dir;
    auto bytes = image_files::BmpBytes(image_files::Make(4, 4, 8, image_files::GreyRamp(8), 300, Ramp), true);
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<uint8_t>(65535u >> (8 * i));
        bytes[22 + i] = static_cast<uint8_t>(11000u >> (8 * i));
    }
    ASSERT_TRUE(image_files::WriteFile(dir.file("huge.bmp"), bytes));
    Image image = NewImage();

    ConsoleLines console;
    engine_testing::HeapPeak heap;
    EXPECT_EQ(UdrakLoadImage(image.get(), dir.file("huge.bmp").c_str()), 0);
    const std::size_t peak = heap.bytes();
    EXPECT_EQ(UdrakIsEmpty(image.get()), 1);
    EXPECT_EQ(console.reports(), 1);
    if (heap.measured()) {
        EXPECT_LT(peak, std::size_t{64} << 20);
    }
}

TEST(UdrakLoad, ClearsAStaleSharedErrorCode)
{
    engine_testing::ScratchDir dir;
    ASSERT_TRUE(image_files::WriteFile(dir.file("pic.bmp"),
                                       image_files::BmpBytes(image_files::Make(2, 2, 24, {}, 300, Colours))));
    GrulenObject::SetError(ER_READ);
    Image image = NewImage();
    ASSERT_EQ(UdrakLoadImage(image.get(), dir.file("pic.bmp").c_str()), 1);
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
}

TEST(UdrakLoad, WindowsStylePaths)
{
    engine_testing::ScratchDir dir;
    const struct {
        const char* onDisk;
        const char* asked;
    } cases[] = {
        {"TPL/PICT/Logo.bmp", "\\tpl\\pict\\LOGO.BMP"},
        {"Сканы/Отдел/Страница.BMP", "\\СКАНЫ\\отдел\\страница.bmp"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.path() / c.onDisk;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(image_files::WriteFile(file.string(),
                                           image_files::BmpBytes(image_files::Make(3, 3, 24, {}, 300, Colours))));
        Image image = NewImage();
        EXPECT_EQ(UdrakLoadImage(image.get(), (dir.path().string() + c.asked).c_str()), 1) << c.asked;
        EXPECT_EQ(UdrakGetBitsPerPixel(image.get()), 24) << c.asked;
    }
}

} // namespace
