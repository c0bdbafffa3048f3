// The format records and file-dialog filters callers get.

#include "udrak_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace udrak_test;

TEST(UdrakFormats, SaveAndBriefRecordsEnumerateTheFormats)
{
    Image image = NewImage();  // no bitmap needed
    tagUdrakSaveFormat save;
    std::memset(&save, 0xEE, sizeof save);
    int32_t count = 0;
    ASSERT_EQ(UdrakGetSaveFormat(image.get(), &count, &save), 1);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(save.format, 40);
    EXPECT_STREQ(save.name, "TIFF Uncompressed");
    EXPECT_STREQ(save.patterns, "*.tif;*.raw");
    EXPECT_STREQ(save.extension, "tif");
    EXPECT_EQ(save.name[255], 0);  // the rest is cleared, not left as it was

    std::vector<int32_t> numbers;
    for (int32_t i = 0;; ++i) {
        count = i;
        if (!UdrakGetSaveFormat(image.get(), &count, &save))
            break;
        numbers.push_back(save.format);
    }
    EXPECT_EQ(numbers.size(), 16u);
    EXPECT_THAT(numbers, testing::Contains(21));
    EXPECT_THAT(numbers, testing::Contains(40 + 4 * 65536));

    tagUdrakBriefFormat brief{};
    count = 1;
    ASSERT_EQ(UdrakGetBriefFormat(image.get(), &count, &brief), 1);
    EXPECT_EQ(brief.format, 2);
    EXPECT_STREQ(brief.name, "MS Windows Bitmap");
    EXPECT_EQ(count, 9);

    count = 0;
    EXPECT_EQ(UdrakGetSaveFormat(nullptr, &count, &save), 0);
    EXPECT_EQ(UdrakGetBriefFormat(image.get(), nullptr, &brief), 0);
    count = -1;
    EXPECT_EQ(UdrakGetSaveFormat(image.get(), &count, &save), 0);
}

TEST(UdrakFormats, FiltersAreCopiedOnlyWhenTheyFit)
{
    char text[512];
    std::memset(text, 'x', sizeof text);
    UdrakGetWinFormatsRd(text, sizeof text, 0x20);
    EXPECT_STREQ(text, "TIFF Files|*.tif|RAW Files|*.raw|DCX Fax multipage format|*.dcx|");

    const std::size_t length = std::strlen(text);
    std::memset(text, 'x', sizeof text);
    UdrakGetWinFormatsRd(text, static_cast<uint32_t>(length), 0x20);  // no room for the NUL
    EXPECT_EQ(text[0], 'x');

    uint32_t formats[16];
    std::memset(formats, 0, sizeof formats);
    UdrakGetWinFormatsWr(text, sizeof text, formats, 16, 0x800);
    EXPECT_EQ(std::string(text), "Windows Bitmap|*.bmp;*.dib|CCITT_G3 Compressed Bitmap|*.bmp|Windows PCX|*.pcx|"
                                 "TrueVision TARGA|*.tga|JPEG compressed image|*.jpg|JPEG progress compressed|*.jpg|");
    EXPECT_THAT(std::vector<uint32_t>(formats, formats + 6),
                testing::ElementsAre(2, 3 + 3 * 65536, 31, 39, 21, 21 + 17 * 65536));

    std::memset(text, 'x', sizeof text);
    std::memset(formats, 0, sizeof formats);
    UdrakGetWinFormatsWr(text, sizeof text, formats, 5, 0x800);  // six formats do not fit in five
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(formats[0], 0u);
}

} // namespace
