// Writing images: the format number decides, a zone is cut at every edge,
// and what the PDF converter needs (JPEG and uncompressed TIFF) comes out
// as the format libraries read it.

#include "image_files.h"
#include "udrak_support.h"

#include <engine_testing/scratch_dir.h>
#include <imagekit/format.h>
#include <imagekit/read.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace {

using namespace udrak_test;
using pexlo_test::Greys;
using pexlo_test::Grid;
using pexlo_test::Positions;

constexpr uint32_t kJpeg = 21;
constexpr uint32_t kTiff = 40;

Grid Pattern(int32_t width, int32_t height, uint32_t modulo)
{
    Grid grid = Positions(width, height);
    for (auto& v : grid.values)
        v = (v * 7 + v / 10) % modulo;
    return grid;
}

TEST(UdrakWrite, Format21IsAJpegWhateverTheNameWithOneComponentForGrey)
{
    struct Case {
        const char* what;
        int32_t bits;
        std::vector<RGBQUAD> palette;
        int components;
    };
    const Case cases[] = {
        {"1 bit", 1, pexlo_test::kWhiteBlack, 1},
        {"8-bit grey", 8, Greys(8), 1},
        {"4-bit grey", 4, Greys(4), 1},
        {"8-bit colour palette", 8, std::vector<RGBQUAD>(256, pexlo_test::Quad(200, 10, 10)), 3},
        {"24 bits", 24, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_testing::ScratchDir dir;
        Image image = ImageOf(Pattern(23, 11, c.bits == 24 ? 0xFFFFFF : 1u << c.bits), c.bits, c.palette, 300);
        const std::string path = dir.file("pdf_logo.bmp");
        ASSERT_EQ(UdrakWriteImage(image.get(), path.c_str(), nullptr, kJpeg), 1);
        const auto header = image_files::ReadJpegHeader(path);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->width, 23);
        EXPECT_EQ(header->height, 11);
        EXPECT_EQ(header->components, c.components);
    }
}

TEST(UdrakWrite, Format40OfAOneBitImageIsUncompressedAndReloadsRowForRow)
{
    for (const auto& palette : {pexlo_test::kBlackWhite, pexlo_test::kWhiteBlack}) {
        engine_testing::ScratchDir dir;
        Image image = ImageOf(Pattern(37, 9, 2), 1, palette, 300);
        const std::string path = dir.file("pdf_sign.bmp");
        ASSERT_EQ(UdrakWriteImage(image.get(), path.c_str(), nullptr, kTiff), 1);
        EXPECT_EQ(image_files::TiffCompression(path), COMPRESSION_NONE);

        Image back = NewImage();
        ASSERT_EQ(UdrakLoadImage(back.get(), path.c_str()), 1);
        EXPECT_EQ(UdrakGetBitsPerPixel(back.get()), 1);
        const auto rows = Rows(back.get());
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_EQ(rows, Rows(image.get()));
    }
}

TEST(UdrakWrite, AZoneIsCutAtAllFourEdges)
{
    engine_testing::ScratchDir dir;
    Image image = ImageOf(Positions(6, 5), 8, Greys(8), 300);
    struct Case {
        tagRect32 zone;
        int32_t width, height;
        uint32_t first;
    };
    const Case cases[] = {
        {{-5, -5, 2, 2}, 3, 3, 0},
        {{4, 3, 50, 50}, 2, 2, 34},
        {{-1, 1, 100, 1}, 6, 1, 10},
        {{2, 2, 2, 2}, 1, 1, 22},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("part.bmp");
        ASSERT_EQ(UdrakWriteImage(image.get(), path.c_str(), &c.zone, imagekit::format::Bmp), 1);
        Image part = NewImage();
        ASSERT_EQ(UdrakLoadImage(part.get(), path.c_str()), 1);
        int32_t size[2];
        UdrakGetImageSize(part.get(), size);
        EXPECT_THAT(size, testing::ElementsAre(c.width, c.height));
        EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(part.get())).values.front(), c.first);
    }
    const tagRect32 outside[] = {{6, 0, 9, 4}, {0, 5, 5, 9}, {-9, 0, -1, 4}, {0, -9, 5, -1}, {3, 0, 2, 4}};
    for (const tagRect32& zone : outside) {
        EXPECT_EQ(UdrakWriteImage(image.get(), dir.file("none.bmp").c_str(), &zone, imagekit::format::Bmp), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.file("none.bmp")));
    }
}

TEST(UdrakWrite, FormatZeroWritesThePictureAsItsFileWasCoded)
{
    engine_testing::ScratchDir dir;
    const auto picture = image_files::Make(32, 4, 1, {0, 0xFFFFFF}, 300, [](int x, int) { return uint32_t(x % 3 == 0); });
    ASSERT_TRUE(image_files::WriteTiff(dir.file("fax.tif"), {picture}, COMPRESSION_CCITTFAX4));
    Image image = NewImage();
    ASSERT_EQ(UdrakLoadImage(image.get(), dir.file("fax.tif").c_str()), 1);
    ASSERT_EQ(UdrakWriteImage(image.get(), dir.file("copy").c_str(), nullptr, 0), 1);
    EXPECT_EQ(image_files::TiffCompression(dir.file("copy")), COMPRESSION_CCITTFAX4);

    // A picture of no file has no coding to keep.
    ConsoleLines console;
    Image fresh = ImageOf(Positions(2, 2), 8, Greys(8));
    EXPECT_EQ(UdrakWriteImage(fresh.get(), dir.file("nothing").c_str(), nullptr, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("nothing")));
    EXPECT_EQ(console.reports(), 1);
}

TEST(UdrakWrite, RefusesWhatCannotBeWritten)
{
    engine_testing::ScratchDir dir;
    Image image = ImageOf(Positions(2, 2), 8, Greys(8));
    Image empty = NewImage();
    EXPECT_EQ(UdrakWriteImage(image.get(), "", nullptr, kTiff), 0);
    EXPECT_EQ(UdrakWriteImage(image.get(), nullptr, nullptr, kTiff), 0);
    EXPECT_EQ(UdrakWriteImage(empty.get(), dir.file("e.tif").c_str(), nullptr, kTiff), 0);
    EXPECT_EQ(UdrakWriteImage(nullptr, dir.file("e.tif").c_str(), nullptr, kTiff), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    ConsoleLines console;
    EXPECT_EQ(UdrakWriteImage(image.get(), dir.file("g4.tif").c_str(), nullptr, imagekit::format::TiffG4), 0);
    EXPECT_EQ(UdrakWriteImage(image.get(), dir.file("x.tif").c_str(), nullptr, 12345), 0);
    EXPECT_EQ(console.reports(), 2);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The save dialogs list the image-file library's writable formats, which
// name more formats than the imaging kit has encoders for. Saving in one of
// those must fail with the failure line, create no file and keep an old one,
// while the same picture saves in a format the kit writes.
TEST(UdrakWrite, OfferedFormatsWithoutAnEncoderFailAndLeaveNoFile)
{
    engine_testing::ScratchDir dir;
    Image image = ImageOf(Positions(8, 4), 1, pexlo_test::kWhiteBlack, 300);
    const uint32_t bitmap = Offered("Windows Bitmap").format;
    ASSERT_EQ(UdrakWriteImage(image.get(), dir.file("written.bmp").c_str(), nullptr, bitmap), 1);
    const std::string old = dir.file("old");
    engine_testing::writeBytes(old, {'o', 'l', 'd'});

    for (const std::string& name : kOfferedWithoutEncoder) {
        SCOPED_TRACE(name);
        const OfferedFormat format = Offered(name);
        ASSERT_NE(format.format, 0u);
        ConsoleLines console;
        const std::string path = dir.file("saved" + format.extension);
        EXPECT_EQ(UdrakWriteImage(image.get(), path.c_str(), nullptr, format.format), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(UdrakWriteImage(image.get(), old.c_str(), nullptr, format.format), 0);
        EXPECT_EQ(engine_testing::readBytes(old), (std::vector<unsigned char>{'o', 'l', 'd'}));
        EXPECT_EQ(console.reports(), 2);
    }
    // No temporary file stays behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(UdrakWrite, SaveDibWritesABmp)
{
    engine_testing::ScratchDir dir;
    Image image = ImageOf(Positions(3, 2), 8, Greys(8), 300);
    ASSERT_EQ(UdrakSaveDIB(image.get(), dir.file("out.tif").c_str()), 1);
    EXPECT_EQ(imagekit::identifyFile(dir.file("out.tif")).value(), imagekit::format::Bmp);
    Image back = NewImage();
    ASSERT_EQ(UdrakLoadImage(back.get(), dir.file("out.tif").c_str()), 1);
    EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(back.get())).values, Positions(3, 2).values);

    ConsoleLines console;
    Image empty = NewImage();
    EXPECT_EQ(UdrakSaveDIB(empty.get(), dir.file("e.bmp").c_str()), 0);
    EXPECT_EQ(console.reports(), 1);
}

} // namespace
