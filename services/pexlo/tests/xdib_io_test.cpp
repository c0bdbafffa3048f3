// Image files in and out of a bitmap, and the format lists.

#include "image_files.h"
#include "test_images.h"

#include <engine_testing/scratch_dir.h>
#include <imagekit/format.h>
#include <imagekit/read.h>
#include <pexlo/xdib_io.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace f = imagekit::format;
using image_files::Picture;
using pexlo_test::Values;

// 5 x 3 at 4 bits, 300 x 300 dpi; pixel (x, y) is x + 5 * y mod 16.
Picture FourBit()
{
    // The largest value is 4 + 5 * 2 = 14, so the modulo never wraps and each pixel has a palette
    // index of its own.
    return image_files::Make(5, 3, 4, image_files::GreyRamp(4), 300, [](int x, int y) { return uint32_t(x + 5 * y) % 16; });
}

std::vector<uint32_t> FourBitValues()
{
    // Row by row, x + 5 * y simply counts from 0 to 14, in the same order in which Values()
    // collects pixels.
    std::vector<uint32_t> v;
    for (int i = 0; i < 15; ++i)
        v.push_back(uint32_t(i));
    return v;
}

TEST(PexloXDibIO, ReadsAFileAndRemembersWhatItWas)
{
    engine_testing::ScratchDir dir;
    ASSERT_TRUE(image_files::WriteFile(dir.file("pic.bmp"), image_files::BmpBytes(FourBit())));
    XDib dib;
    // The reader works on the bitmap block inside the image object, so what Read loads is seen
    // through dib without a further step.
    XDibIO io(dib.API());
    ASSERT_TRUE(io.Read(dir.file("pic.bmp").c_str(), 0));
    EXPECT_EQ(dib.API().GetWidth(), 5);
    EXPECT_EQ(dib.API().GetBitsPerPixel(), 4);
    EXPECT_EQ(dib.API().GetXResolution(), 300);
    EXPECT_EQ(Values(dib).values, FourBitValues());
    // The info describes the file that was read. Pages count from 0, so a one-page file gives
    // pageCount 1 and page 0.
    const tImageFileInfo info = io.GetImageFileInfo();
    EXPECT_EQ(info.format, f::Bmp);
    EXPECT_EQ(info.encoding, f::Bmp);
    EXPECT_EQ(info.pageCount, 1);
    EXPECT_EQ(info.page, 0);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.bitsPerPixel, 4);
    EXPECT_EQ(io.GetLastError().code, imagekit::ErrorCode::None);
}

TEST(PexloXDibIO, TakesWindowsStylePathsWithoutRegardToCase)
{
    engine_testing::ScratchDir dir;
    // Folder names differ in case as well as file names. The Cyrillic pair needs case matching
    // that goes beyond ASCII letters.
    const struct {
        const char* onDisk;
        const char* asked;
    } cases[] = {
        {"Pict/Logo.bmp", "\\PICT\\logo.BMP"},
        {"Сканы/Отдел/Страница.BMP", "\\сканы\\отдел\\страница.bmp"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.path() / c.onDisk;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(image_files::WriteFile(file.string(), image_files::BmpBytes(FourBit())));
        XDib dib;
        XDibIO io(dib.API());
        // The scratch folder's own path is passed unchanged. Only the part after it has
        // backslashes and altered case.
        EXPECT_TRUE(io.Read((dir.path().string() + c.asked).c_str(), 0)) << c.asked;
        EXPECT_EQ(Values(dib).values, FourBitValues()) << c.asked;
    }
}

TEST(PexloXDibIO, AFailedReadLeavesTheBitmapAndSaysWhy)
{
    engine_testing::ScratchDir dir;
    ASSERT_TRUE(image_files::WriteFile(dir.file("pic.bmp"), image_files::BmpBytes(FourBit())));
    ASSERT_TRUE(image_files::WriteFile(dir.file("junk.bmp"), {'B', 'M', 1, 2, 3}));
    XDib dib;
    // The bitmap starts at 2 x 2 while the good file is 5 x 3, so a width of 2 after a failed read
    // shows that the old picture is still there.
    pexlo_test::Fill(dib, pexlo_test::Positions(2, 2), 8, pexlo_test::Greys(8));
    XDibIO io(dib.API());
    struct Case {
        std::string path;
        int page;
        imagekit::ErrorCode code;
    };
    // The file has a single page, so page 1 is the first that does not exist. An empty path is an
    // invalid argument and not a missing file.
    const Case cases[] = {
        {dir.file("missing.bmp"), 0, imagekit::ErrorCode::FileNotFound},
        {dir.file("pic.bmp"), 1, imagekit::ErrorCode::NoSuchPage},
        {dir.file("pic.bmp"), -1, imagekit::ErrorCode::NoSuchPage},
        {"", 0, imagekit::ErrorCode::InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(io.Read(c.path.c_str(), c.page));
        EXPECT_EQ(io.GetLastError().code, c.code);
        EXPECT_EQ(dib.API().GetWidth(), 2);
    }
    // The junk file has the BMP signature and then three bytes, too few for a header. Only the
    // presence of an error is checked, not which one.
    EXPECT_FALSE(io.Read(dir.file("junk.bmp").c_str(), 0));
    EXPECT_NE(io.GetLastError().code, imagekit::ErrorCode::None);
    EXPECT_FALSE(io.Read(nullptr, 0));
    EXPECT_EQ(dib.API().GetWidth(), 2);
}

TEST(PexloXDibIO, WritesTheFormatItIsToldWhateverTheName)
{
    engine_testing::ScratchDir dir;
    XDib dib;
    pexlo_test::Fill(dib, pexlo_test::Positions(5, 3), 8, pexlo_test::Greys(8), 200);
    XDibIO io(dib.API());
    // The format argument decides the coding, and the .bmp extension has no say. The file is then
    // identified by its contents.
    ASSERT_TRUE(io.Write(dir.file("looks-like.bmp").c_str(), f::Tiff));
    EXPECT_EQ(imagekit::identifyFile(dir.file("looks-like.bmp")).value(), f::Tiff);
    EXPECT_EQ(image_files::TiffCompression(dir.file("looks-like.bmp")), COMPRESSION_NONE);

    XDib back;
    XDibIO reader(back.API());
    ASSERT_TRUE(reader.Read(dir.file("looks-like.bmp").c_str(), 0));
    // Pixels and resolution both come through the round trip. The 200 dpi were set when the
    // picture was filled.
    EXPECT_EQ(Values(back).values, pexlo_test::Positions(5, 3).values);
    EXPECT_EQ(back.API().GetYResolution(), 200);

    // Format 0 writes in the coding of the file last read.
    ASSERT_TRUE(reader.Write(dir.file("again").c_str(), 0));
    // The reader last read a TIFF, so format 0 resolves to TIFF, even for a name without an
    // extension.
    EXPECT_EQ(imagekit::identifyFile(dir.file("again")).value(), f::Tiff);

    // This object has a picture to write but has read no file, so format 0 has no coding to fall
    // back on. The refusal must not leave a file behind.
    XDibIO fresh(dib.API());
    EXPECT_FALSE(fresh.Write(dir.file("nothing").c_str(), 0));
    EXPECT_EQ(fresh.GetLastError().code, imagekit::ErrorCode::UnsupportedFormat);
    EXPECT_FALSE(std::filesystem::exists(dir.file("nothing")));

    // Here the format is valid and the picture is missing. This too fails without creating a file.
    XDib empty;
    XDibIO none(empty.API());
    EXPECT_FALSE(none.Write(dir.file("empty.bmp").c_str(), f::Bmp));
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.bmp")));
}

TEST(PexloFormatLists, NumberEveryFormatTheKitHandles)
{
    // The count comes back from the call itself. Starting at -1 makes sure that the 16 checked
    // below was really filled in.
    int32_t count = -1;
    tSaveFormatInfo save{};
    ASSERT_TRUE(XDibIO::GetWriteFormat(0, count, save));
    EXPECT_EQ(save.format, f::Tiff);
    EXPECT_STREQ(save.name, "TIFF Uncompressed");
    EXPECT_STREQ(save.patterns, "*.tif;*.raw");
    EXPECT_EQ(save.depths, PEXLO_DEPTH_ALL);
    EXPECT_EQ(count, 16);
    // Valid indexes run from 0 to count - 1, so index 16 is the first one refused.
    EXPECT_FALSE(XDibIO::GetWriteFormat(count, count, save));
    EXPECT_FALSE(XDibIO::GetWriteFormat(-1, count, save));
    // Each listed format must be one that the image library can write, so a new list entry without
    // a writer fails here.
    for (int32_t i = 0; i < count; ++i) {
        ASSERT_TRUE(XDibIO::GetWriteFormat(i, count, save));
        EXPECT_TRUE(imagekit::canWrite(save.format)) << save.name;
    }

    tBriefFormatInfo brief{};
    ASSERT_TRUE(XDibIO::GetBriefFormat(0, count, brief));
    EXPECT_EQ(brief.format, f::Tiff);
    EXPECT_STREQ(brief.name, "TIFF Files");
    // The brief list groups formats under one name, so it has 9 entries against 16 in the full
    // write list.
    EXPECT_EQ(count, 9);
}

TEST(PexloFormatLists, FiltersTakeTheSelectorsCapabilities)
{
    EXPECT_THAT(XDibIO::GetReadFilter(0), testing::StartsWith("All Files|*.*|TIFF Files|*.tif|MS Windows Bitmap|"));
    // A filter is a run of name and pattern pairs, each closed by a bar. With this selector the
    // "All Files" pair is absent.
    EXPECT_EQ(XDibIO::GetReadFilter(0x20), "TIFF Files|*.tif|DCX Fax multipage format|*.dcx|");

    std::vector<uint32_t> formats;
    EXPECT_EQ(XDibIO::GetWriteFilter(0x800, formats),
              "Windows Bitmap|*.bmp;*.dib|Windows PCX|*.pcx|TrueVision TARGA|*.tga|"
              "JPEG compressed image|*.jpg|JPEG progress compressed|*.jpg|");
    // The formats run parallel to the filter's pairs. Both JPEG entries have the pattern *.jpg, so
    // only the position of the chosen pair tells them apart.
    EXPECT_THAT(formats, testing::ElementsAre(f::Bmp, f::Pcx, f::Tga, f::Jpeg, f::JpegProgressive));
    EXPECT_EQ(XDibIO::GetWriteFilter(0x400, formats), "");
    // The vector still held five formats from the call before. A selector that matches nothing
    // must empty it, or stale entries would no longer fit the filter.
    EXPECT_TRUE(formats.empty());
}

} // namespace
