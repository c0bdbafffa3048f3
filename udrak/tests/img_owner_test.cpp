// The grey image owner: loading and saving through the image-file library,
// raw grey files, rotations against Leptonica, the image source and a
// caller's filter, and what each call does without an image.

#include <gmock/gmock.h>
#include <leptonica/allheaders.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>

#include "engine_testing/scratch_dir.h"
#include "fotrex/image_methods.h"
#include "img_owner.h"
#include "morvane/morvane.h"
#include "older_layer.h"
#include "pexlo/image_access.h"
#include "udrak_support.h"

namespace {

using engine_testing::ScratchDir;
using older_test::ImageOf;
using older_test::OlderLayerTest;
using older_test::Pattern;
using older_test::Pixels;
using older_test::PixelsOf;
using older_test::Reports;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// These tests drive one ImgOwner at a time: an image goes in by assignment, file, callbacks or
// image access, one or more calls act on it, and the result is read back through Image() and
// PixelsOf. Expected pixels come from a second route, such as libtiff, Leptonica or arithmetic in
// the test, so an error shared by the owner's own load and save cannot hide. A call returns 1 for
// success and 0 for failure, and the tests also pin which failures keep the image and which drop
// it. Reports::asserts and Reports::console are shared static lists, so where a test compares a
// whole list, every earlier call in it counts.
class ImgOwnerTest : public OlderLayerTest {
protected:
    ScratchDir scratch;
};

TEST_F(ImgOwnerTest, LoadsGreyTiffsOfBothDepths)
{
    for (const int bits : {8, 1}) {
        SCOPED_TRACE(bits);
        // A width of 21 is no multiple of 8, so at 1 bit each row ends in a partly used byte (two
        // full bytes and 5 bits). An error in row padding would shift or spoil the rows that
        // follow.
        const Pixels picture = Pattern(21, 6, bits);
        const std::string path = scratch.file("grey.tif");
        ASSERT_TRUE(older_test::WriteTiff(path, picture, 300));
        ImgOwner owner;
        ASSERT_EQ(owner.LoadFile(path.c_str()), 1);
        ASSERT_NE(owner.Image(), nullptr);
        EXPECT_EQ(PixelsOf(*owner.Image()), picture);
        EXPECT_EQ(owner.Image()->XDpi(), 300);
    }
}

TEST_F(ImgOwnerTest, SavedTiffReadsBackThroughLibtiffUnchanged)
{
    for (const int bits : {8, 1}) {
        SCOPED_TRACE(bits);
        const Pixels picture = Pattern(19, 7, bits);
        ImgOwner owner;
        // ImageOf returns a raw pointer. The owner keeps that very object, so the test does not
        // delete it; where no owner takes the result, the tests put it in a unique_ptr.
        owner = ImageOf(picture, 200);
        const std::string path = scratch.file("saved.tif");
        ASSERT_EQ(owner.SaveFile(path.c_str(), 40), 1);
        const auto read = older_test::ReadTiff(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->first, picture);
        EXPECT_FLOAT_EQ(read->second, 200.0f);
    }
}

// A grey image is saved by the dialogs' format numbers too. One the imaging
// kit has no encoder for fails with a console line naming the file, creates
// no file and keeps an old one.
TEST_F(ImgOwnerTest, OfferedFormatsWithoutAnEncoderFailAndLeaveNoFile)
{
    ImgOwner owner;
    owner = ImageOf(Pattern(9, 4, 8), 300);
    const int bitmap = static_cast<int>(udrak_test::Offered("Windows Bitmap").format);
    // This save has to work first: it shows that the image itself can be written, so the failures
    // in the loop come from the format asked for. It also leaves one file in the folder, which the
    // count at the end includes.
    ASSERT_EQ(owner.SaveFile(scratch.file("written.bmp").c_str(), bitmap), 1);
    const std::string old = scratch.file("old");
    engine_testing::writeBytes(old, {'o', 'l', 'd'});

    for (const std::string& name : udrak_test::kOfferedWithoutEncoder) {
        SCOPED_TRACE(name);
        const udrak_test::OfferedFormat format = udrak_test::Offered(name);
        ASSERT_NE(format.format, 0u);
        // The path of the old file is the same for every format. Without clearing, its console
        // line from an earlier round would satisfy the check for this one.
        Reports::console.clear();
        const std::string path = scratch.file("saved" + format.extension);
        EXPECT_EQ(owner.SaveFile(path.c_str(), static_cast<int>(format.format)), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(owner.SaveFile(old.c_str(), static_cast<int>(format.format)), 0);
        EXPECT_EQ(engine_testing::readBytes(old), (std::vector<unsigned char>{'o', 'l', 'd'}));
        EXPECT_THAT(Reports::console, Contains(StartsWith("\nFailed to write " + path + ":")));
        EXPECT_THAT(Reports::console, Contains(StartsWith("\nFailed to write " + old + ":")));
    }
    // The two entries are written.bmp and old. Counting the whole folder also catches a leftover
    // under some other name, which the exists() check on the expected path would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 2);
    EXPECT_EQ(PixelsOf(*owner.Image()), Pattern(9, 4, 8)) << "a failed save keeps the image";
}

TEST_F(ImgOwnerTest, RawGreyFilesRoundTrip)
{
    const Pixels picture = Pattern(13, 4, 8);
    ImgOwner owner;
    owner = ImageOf(picture, 150);
    const std::string path = scratch.file("picture.raw");
    ASSERT_EQ(owner.WriteGrey(path.c_str()), 1);
    ImgOwner back;
    ASSERT_EQ(back.ReadGrey(path.c_str()), 1);
    EXPECT_EQ(PixelsOf(*back.Image()), picture);
    EXPECT_EQ(back.Image()->YDpi(), 150);

    // A file that is not there fails before the image is touched; one that
    // is no raw grey file leaves the owner without an image.
    EXPECT_EQ(back.ReadGrey(scratch.file("missing.raw").c_str()), 0);
    // Writing into a folder that does not exist fails as well, and like the failed read before it
    // leaves the image in place, as the next check shows.
    EXPECT_EQ(back.WriteGrey(scratch.file("no-folder/picture.raw").c_str()), 0);
    ASSERT_NE(back.Image(), nullptr);
    const std::string tiff = scratch.file("not-raw.tif");
    ASSERT_TRUE(older_test::WriteTiff(tiff, picture, 150));
    EXPECT_EQ(back.ReadGrey(tiff.c_str()), 0);
    EXPECT_EQ(back.Image(), nullptr);
    // One "0" for each of the three failed calls: the missing file, the missing folder and the
    // TIFF read as raw grey. The successful write and read at the start add nothing.
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0", "0"));
}

// Leptonica's orthogonal rotation of the same pixels (its 1-bit pixels are
// set for black).
Pixels LeptonicaRotateOrth(const Pixels& p, int quads)
{
    PIX* pix = pixCreate(p.width, p.height, p.bits);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            const int v = p.values[size_t(y * p.width + x)];
            // Pixels uses 1 for white at 1 bit and Leptonica uses 1 for black, so the value is
            // inverted on the way in and again on the way out. Leaving out one of the two would
            // return a negative of the picture.
            pixSetPixel(pix, x, y, uint32_t(p.bits == 1 ? !v : v));
        }
    PIX* turned = pixRotateOrth(pix, quads);
    // The size is taken from the turned picture, because an odd number of quarter turns swaps the
    // sides: 23 x 9 becomes 9 x 23.
    Pixels out{int32_t(pixGetWidth(turned)), int32_t(pixGetHeight(turned)), p.bits, {}};
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) {
            l_uint32 v = 0;
            pixGetPixel(turned, x, y, &v);
            out.values.push_back(p.bits == 1 ? !v : int(v));
        }
    // pixRotateOrth hands back a PIX of its own beside the source, so both need destroying. The
    // values have been copied into out by now.
    pixDestroy(&turned);
    pixDestroy(&pix);
    return out;
}

TEST_F(ImgOwnerTest, RotatesAsLeptonicaDoes)
{
    struct Case {
        int angle;
        int quads;
    };
    // Angles beyond a full circle count by their remainder: 450 - 360 = 90 is one quarter turn,
    // and 630 - 360 = 270 is three.
    for (const int bits : {8, 1})
        for (const Case c : {Case{90, 1}, Case{180, 2}, Case{270, 3}, Case{450, 1}, Case{630, 3}}) {
            SCOPED_TRACE(::testing::Message() << bits << " bits, " << c.angle << " degrees");
            const Pixels picture = Pattern(23, 9, bits);
            ImgOwner owner;
            owner = ImageOf(picture, 100);
            // ImageOf was given one resolution, 100. Making the vertical one 300 lets the test see
            // the two change places: after 90 or 270 degrees XDpi() is 300, after 180 it is still
            // 100.
            owner.Image()->Pixels().yDpi = 300;
            ASSERT_EQ(owner.Rotate(c.angle), 1);
            EXPECT_EQ(PixelsOf(*owner.Image()), LeptonicaRotateOrth(picture, c.quads));
            EXPECT_EQ(owner.Image()->XDpi(), c.quads % 2 ? 300 : 100);
        }
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(ImgOwnerTest, RotationsThatAreNoneOrNoQuarterTurn)
{
    const Pixels picture = Pattern(5, 3, 8);
    ImgOwner owner;
    owner = ImageOf(picture);
    // Comparing the pointer as well as the pixels proves that a full turn keeps the same object
    // rather than building an equal copy, and that a refused angle does not replace it either.
    TGrey2xx* const before = owner.Image();
    for (const int angle : {0, 360, -360}) {
        EXPECT_EQ(owner.Rotate(angle), 1);
        EXPECT_EQ(owner.Image(), before);
    }
    EXPECT_THAT(Reports::asserts, IsEmpty());
    // The remainder keeps the sign: -90 is no quarter turn it knows.
    for (const int angle : {-90, 45})
        EXPECT_EQ(owner.Rotate(angle), 0);
    EXPECT_EQ(owner.Image(), before);
    EXPECT_EQ(PixelsOf(*owner.Image()), picture);
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0"));
}

// A filter that hands on every byte of its source inverted.
struct Inverting {
    // The callbacks carry no context argument, so the wrapped source has to live in static
    // members. Only one such filter can therefore be in use at a time; a second make() overwrites
    // the first.
    static inline tagImgImport source{};
    static inline tagImgImport methods{};
    static inline int userData = 0;
    static int negotiate(tagImgInfo* info) { return source.negotiate(info); }
    // Inverts only the bytes really delivered. If the source returns 0 or a negative count, the
    // loop does not run and the count goes back unchanged. The cast keeps the low byte of the
    // complement, so 200 becomes 55, that is 255 - 200.
    static int32_t transfer(void* buffer, int32_t length)
    {
        const int32_t got = source.transfer(buffer, length);
        for (int32_t i = 0; i < got; ++i)
            static_cast<uint8_t*>(buffer)[i] = uint8_t(~static_cast<uint8_t*>(buffer)[i]);
        return got;
    }
    static void close() { source.close(); }
    // Copies the source's table instead of keeping the pointer, so it does not matter how long the
    // caller's struct lives. The returned table is static and stays valid after the call.
    static tagImgImport* make(tagImgImport* in, int data)
    {
        source = *in;
        userData = data;
        methods = {negotiate, transfer, nullptr, close};
        return &methods;
    }
};

TEST_F(ImgOwnerTest, AppliesAFilterAndTheImageSource)
{
    const Pixels picture = Pattern(17, 5, 8);
    ImgOwner owner;
    owner = ImageOf(picture);
    ASSERT_EQ(owner.ApplyFilter(Inverting::make, 42), 1);
    EXPECT_EQ(Inverting::userData, 42);
    Pixels inverted = picture;
    for (int& v : inverted.values)
        v = 255 - v;
    EXPECT_EQ(PixelsOf(*owner.Image()), inverted);

    ASSERT_EQ(owner.ApplySource(0), 1);
    EXPECT_EQ(PixelsOf(*owner.Image()), inverted);
    // A separate image with the same pixels is the reference. The owner's call may replace its own
    // image, so that one could not serve as the input for both sides.
    std::unique_ptr<TGrey2xx> expected(ImageOf(inverted));
    ASSERT_EQ(owner.ApplySource(300), 1);
    EXPECT_EQ(owner.Image()->Pixels().pixels, morvane::RotateRaster(expected->Pixels(), 300).pixels);

    // Any reading methods will do: here another image's.
    const Pixels other = Pattern(6, 11, 1);
    std::unique_ptr<TGrey2xx> source(ImageOf(other));
    // The image must be set up for export before its reading methods are used: the two calls share
    // no argument, so the link between them is state behind these functions. The unique_ptr keeps
    // the image alive until FromCallbacks has read it.
    ASSERT_EQ(SetupImageToExport(source.get()), 1);
    tagImgImport methods{};
    imgGetReadingMethods(&methods);
    ASSERT_EQ(owner.FromCallbacks(&methods), 1);
    EXPECT_EQ(PixelsOf(*owner.Image()), other);
}

TEST_F(ImgOwnerTest, BuildsFromAnImageAccess)
{
    // Static, because the lambda below captures nothing, as it must to become a plain function
    // pointer, and can only reach data with static storage.
    static const uint8_t lines[2][4] = {{0, 64, 128, 255}, {255, 128, 64, 0}};
    tagImageAccess access{};
    access.size = sizeof access;
    access.width = 4;
    access.height = 2;
    access.bitsPerPixel = 8;
    access.bytesPerLine = 4;
    // Entry i is the grey i, so the colour table leaves the values as they are and the result can
    // be compared with the lines directly. The access holds only a pointer to it, so the vector
    // must outlive the reader.
    std::vector<RGBQUAD> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[size_t(i)] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    access.colorCount = 256;
    access.colors = ramp.data();
    access.GetLine = [](tagImageAccess*, int32_t line, uint8_t* buffer, uint32_t) {
        std::memcpy(buffer, lines[line], 4);
        return 1;
    };
    XImageAccess reader(&access);
    ImgOwner owner;
    ASSERT_EQ(owner.FromImageAccess(&reader), 1);
    EXPECT_EQ(PixelsOf(*owner.Image()), (Pixels{4, 2, 8, {0, 64, 128, 255, 255, 128, 64, 0}}));
    EXPECT_EQ(owner.FromImageAccess(nullptr), 0);
    EXPECT_EQ(owner.Image(), nullptr);
}

TEST_F(ImgOwnerTest, AMissingFileIsToldOnBothConsoles)
{
    udrak_test::ConsoleLines standard;
    ImgOwner owner;
    // The owner starts with an image so that the null check after the load means something: unlike
    // ReadGrey on a missing file, a failed LoadFile drops the old image.
    owner = ImageOf(Pattern(3, 3, 8));
    const std::string path = scratch.file("missing.tif");
    EXPECT_EQ(owner.LoadFile(path.c_str()), 0);
    EXPECT_EQ(owner.Image(), nullptr);
    EXPECT_THAT(Reports::console, ElementsAre("\nFailed to open " + path));
    EXPECT_EQ(standard.reports(), 1);
}

TEST_F(ImgOwnerTest, EveryCallThatNeedsAnImageFailsWithout)
{
    ImgOwner owner;
    tagImgImport methods{ExportImageOpen, ExportImageRead, nullptr, ExportImageClose};
    // Zero asks for no change and so succeeds even with no image. The six calls after it fail with
    // one assert each, which gives the count of 6.
    EXPECT_EQ(owner.ApplySource(0), 1);
    EXPECT_EQ(owner.SaveFile(scratch.file("none.tif").c_str(), 40), 0);
    EXPECT_EQ(owner.WriteGrey(scratch.file("none.raw").c_str()), 0);
    EXPECT_EQ(owner.Rotate(90), 0);
    EXPECT_EQ(owner.ApplySource(5), 0);
    EXPECT_EQ(owner.ApplyFilter(Inverting::make, 0), 0);
    EXPECT_EQ(owner.FromCallbacks(&methods), 0);
    EXPECT_EQ(Reports::asserts.size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(scratch.file("none.tif")));
    EXPECT_FALSE(std::filesystem::exists(scratch.file("none.raw")));

    // An image without pixels is kept by every transformation.
    Reports::asserts.clear();
    // An image object without pixels is a different case from no image at all: the same four
    // transformations that failed above now return 1, raise no assert and keep this object.
    auto* empty = new TGrey2xx;
    owner = empty;
    EXPECT_EQ(owner.Rotate(90), 1);
    EXPECT_EQ(owner.ApplySource(5), 1);
    EXPECT_EQ(owner.ApplyFilter(Inverting::make, 0), 1);
    EXPECT_EQ(owner.FromCallbacks(&methods), 1);
    EXPECT_EQ(owner.Image(), empty);
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

} // namespace
