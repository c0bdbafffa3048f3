// Images from a DIB block, from another image and from an image access.

#include "udrak_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace udrak_test;
using pexlo_test::Greys;
using pexlo_test::Positions;

// A block counts as live while GlobalFlags does not report an invalid handle, and the import tests
// use this to prove who frees a DIB. They fill images from a DIB block, another image or an image
// access, and check whether the data was taken over or copied. Each failure is tried with a null
// or unusable argument, and a ConsoleLines object counts the reports made after it is set up. The
// last tests follow an image and its token from UdrakNew to UdrakDelete.
bool IsLiveBlock(HGLOBAL block) { return (GlobalFlags(block) & GMEM_INVALID_HANDLE) == 0; }

TEST(UdrakImport, ImportDibOwnsTheBlockItIsGiven)
{
    Image image = NewImage();
    HGLOBAL dib = pexlo::CreateDib({4, 3, 8, 300, 300}, {});
    ASSERT_EQ(UdrakImportDib(image.get(), dib), 1);
    EXPECT_EQ(UdrakGetXDib(image.get())->API().GetHandle(), dib);  // taken, not copied
    int32_t size[2];
    UdrakGetImageSize(image.get(), size);
    EXPECT_THAT(size, testing::ElementsAre(4, 3));

    // A block that is no bitmap is freed, and the image is left empty.
    ConsoleLines console;
    // GHND zeroes the memory, so the block starts with an all-zero header, which cannot describe a
    // bitmap.
    HGLOBAL junk = GlobalAlloc(GHND, 100);
    EXPECT_EQ(UdrakImportDib(image.get(), junk), 0);
    EXPECT_FALSE(IsLiveBlock(junk));
    // The failed import also frees the block the image held before, so the old DIB handle must not
    // be used after it.
    EXPECT_FALSE(IsLiveBlock(dib));
    EXPECT_EQ(UdrakIsEmpty(image.get()), 1);
    EXPECT_EQ(console.reports(), 1);

    // Given with no image, the block is freed all the same.
    HGLOBAL orphan = pexlo::CreateDib({1, 1, 1}, {});
    EXPECT_EQ(UdrakImportDib(nullptr, orphan), 0);
    EXPECT_FALSE(IsLiveBlock(orphan));
    EXPECT_EQ(UdrakImportDib(image.get(), nullptr), 0);
}

TEST(UdrakImport, ConvertImageCopiesThenConverts)
{
    Image source = ImageOf(pexlo_test::Grid{2, 1, {0xFF0000, 0xFFFFFF}}, 24, {}, 300);
    Image target = ImageOf(Positions(5, 5), 8, Greys(8));
    ASSERT_EQ(UdrakConvertImage(source.get(), target.get(), 8, 0, 0), 1);
    EXPECT_EQ(UdrakGetBitsPerPixel(target.get()), 8);
    // Red turns into its brightness: 0.299 x 255 is about 76. White stays 255.
    EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(target.get())).values, (std::vector<uint32_t>{76, 255}));
    EXPECT_EQ(UdrakGetBitsPerPixel(source.get()), 24);  // the source is left as it was

    // Source and target may be the same image. At 1 bit the red pixel, grey 76, falls on the dark
    // side and becomes 0, and white becomes 1.
    ASSERT_EQ(UdrakConvertImage(source.get(), source.get(), 1, 0, 0), 1);  // in place
    EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(source.get())).values, (std::vector<uint32_t>{0, 1}));

    ConsoleLines console;
    Image empty = NewImage();
    EXPECT_EQ(UdrakConvertImage(nullptr, target.get(), 8, 0, 0), 0);
    EXPECT_EQ(UdrakConvertImage(source.get(), nullptr, 8, 0, 0), 0);
    EXPECT_EQ(UdrakConvertImage(empty.get(), target.get(), 8, 0, 0), 0);
    // One report for each of the three calls with a missing or empty image. The unsupported depth
    // is tried after the count, so only its return value is checked.
    EXPECT_EQ(console.reports(), 3);
    EXPECT_EQ(UdrakConvertImage(source.get(), target.get(), 3, 0, 0), 0);  // no such depth
}

TEST(UdrakImport, AnImageAccessOfOneImageFillsAnother)
{
    Image source = ImageOf(Positions(7, 3), 8, Greys(8), 150);
    Image copy = NewImage();
    ASSERT_EQ(UdrakLoadFromImageAccess(copy.get(), UdrakGetImageAccess(source.get(), nullptr)), 1);
    EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(copy.get())).values, Positions(7, 3).values);
    int16_t dpi[2];
    UdrakGetResolution(copy.get(), dpi);
    EXPECT_EQ(dpi[0], 150);

    // Refining from a picture of the same shape takes its pixels.
    Image cleaner = ImageOf(pexlo_test::Grid{7, 3, std::vector<uint32_t>(21, 4)}, 8, Greys(8));
    ASSERT_EQ(UdrakRefine(copy.get(), UdrakGetImageAccess(cleaner.get(), nullptr)), 1);
    EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(copy.get())).values, std::vector<uint32_t>(21, 4));
    // A picture of 2 x 2 cannot refine one of 7 x 3, and the call is refused.
    Image other = ImageOf(Positions(2, 2), 8, Greys(8));
    EXPECT_EQ(UdrakRefine(copy.get(), UdrakGetImageAccess(other.get(), nullptr)), 0);

    ConsoleLines console;
    // A copy of the struct, so that the bad depth does not alter the access obtained from the
    // source image.
    tagImageAccess broken = *UdrakGetImageAccess(source.get(), nullptr);
    broken.bitsPerPixel = 3;
    EXPECT_EQ(UdrakLoadFromImageAccess(copy.get(), &broken), 0);
    EXPECT_EQ(console.reports(), 1);
    EXPECT_EQ(UdrakIsEmpty(copy.get()), 0);  // unchanged
    EXPECT_EQ(UdrakLoadFromImageAccess(copy.get(), nullptr), 0);
    EXPECT_EQ(UdrakLoadFromImageAccess(nullptr, &broken), 0);
}

TEST(UdrakImport, LifeOfAnImage)
{
    UDRAK* image = UdrakNew();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(UdrakIsEmpty(image), 1);
    pexlo_test::Fill(*UdrakGetXDib(image), Positions(2, 2), 8, Greys(8));
    EXPECT_EQ(UdrakIsEmpty(image), 0);
    // Closing empties the image but keeps the object: it can still be asked whether it is empty,
    // and it still needs UdrakDelete.
    EXPECT_EQ(UdrakCloseImage(image), 1);
    EXPECT_EQ(UdrakIsEmpty(image), 1);
    EXPECT_EQ(UdrakCloseImage(nullptr), 0);
    EXPECT_NE(UdrakDelete(image), 0);
    EXPECT_EQ(UdrakDelete(nullptr), 0);
}

TEST(UdrakImport, TokensNameLiveImagesOnly)
{
    UDRAK* first = UdrakNew();
    UDRAK* second = UdrakNew();
    const uint32_t firstToken = UdrakGetImageToken(first);
    const uint32_t secondToken = UdrakGetImageToken(second);
    EXPECT_NE(firstToken, 0u);
    EXPECT_NE(firstToken, secondToken);
    EXPECT_EQ(UdrakGetImageOfToken(firstToken), first);
    EXPECT_EQ(UdrakGetImageOfToken(secondToken), second);
    UdrakDelete(first);
    // The token of a deleted image finds nothing, so holding a token is a way to ask whether an
    // image still exists, which its raw pointer cannot tell.
    EXPECT_EQ(UdrakGetImageOfToken(firstToken), nullptr);
    // The new image may be given the memory the first one had. Its token must differ even then, or
    // an old token would quietly name the wrong image.
    UDRAK* third = UdrakNew();
    EXPECT_NE(UdrakGetImageToken(third), firstToken) << "a token is never handed out again";
    // Zero is the token of no image, in both directions: it finds nothing, and a null image gives
    // it.
    EXPECT_EQ(UdrakGetImageOfToken(0), nullptr);
    EXPECT_EQ(UdrakGetImageToken(nullptr), 0u);
    UdrakDelete(second);
    UdrakDelete(third);
}

} // namespace
