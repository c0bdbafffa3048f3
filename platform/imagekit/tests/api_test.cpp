// The kit's calls themselves: missing files, the error list, format numbers,
// row callbacks and file replacement.

#include "test_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <thread>

namespace imagekit_test {
namespace {

using namespace imagekit;
using engine_testing::ScratchDir;

TEST(ImagekitApi, MissingFileIsACleanErrorInTheResultAndTheList)
{
    ScratchDir dir;
    clearErrors();
    const std::string missing = dir.file("nothing-here.tif");
    auto image = loadImage(missing);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.code(), ErrorCode::FileNotFound);
    EXPECT_NE(image.error().message.find("nothing-here.tif"), std::string::npos);
    auto errors = pendingErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, ErrorCode::FileNotFound);
    EXPECT_EQ(errors[0].module, "file");
    EXPECT_GT(errors[0].line, 0);
    clearErrors();
    EXPECT_TRUE(pendingErrors().empty());

    EXPECT_EQ(readFileInfo(missing).code(), ErrorCode::FileNotFound);
    EXPECT_EQ(identifyFile(missing).code(), ErrorCode::FileNotFound);
    EXPECT_EQ(loadImage(dir.path().string()).code(), ErrorCode::ReadFailed); // a folder
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(loadImage(dir.file("pipe")).code(), ErrorCode::ReadFailed); // refused, not waited on
    EXPECT_EQ(loadImage("").code(), ErrorCode::InvalidArgument);
}

TEST(ImagekitApi, UnknownContentAndPagesOutOfRange)
{
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
    EXPECT_EQ(identifyMemory(text).code(), ErrorCode::UnknownFormat);
    EXPECT_EQ(loadImageFromMemory({}).code(), ErrorCode::UnknownFormat);

    auto bmp = encodeImage(patternImage(4, 4, 8), format::Bmp);
    ASSERT_TRUE(bmp.ok());
    EXPECT_EQ(loadImageFromMemory(bmp.value(), 1).code(), ErrorCode::NoSuchPage);
    EXPECT_EQ(loadImageFromMemory(bmp.value(), -1).code(), ErrorCode::InvalidArgument);
}

TEST(ImagekitApi, FormatNumbersAndWhatTheKitWrites)
{
    EXPECT_EQ(format::TiffLzw, 40u + 8u * 65536u);
    EXPECT_EQ(format::JpegProgressive, 21u + 17u * 65536u);
    EXPECT_EQ(kitNumberOf(format::TiffG4), 40);
    EXPECT_EQ(subtypeOf(format::TiffG4), 4);
    EXPECT_STREQ(formatName(format::BmpRle), "BMP RLE");
    EXPECT_STREQ(formatName(formatNumber(99)), "");
    EXPECT_TRUE(canRead(format::Bmp));
    EXPECT_TRUE(canRead(format::BmpRle)); // reading ignores the subtype
    EXPECT_TRUE(canWrite(format::BmpRle));
    EXPECT_FALSE(canWrite(formatNumber(2, 3)));
    EXPECT_FALSE(canWrite(format::Dib)); // read only
    EXPECT_FALSE(canWrite(format::None));

    const Image image = patternImage(4, 4, 8);
    EXPECT_EQ(encodeImage(image, format::None).code(), ErrorCode::UnsupportedFormat);
    EXPECT_EQ(encodeImage(image, formatNumber(44)).code(), ErrorCode::UnsupportedFormat);
    EXPECT_EQ(encodeImage(Image{}, format::Bmp).code(), ErrorCode::InvalidArgument);
}

TEST(ImagekitApi, ImageCreationChecksDepthPaletteAndLimits)
{
    EXPECT_EQ(Image::create(10, 10, 2).code(), ErrorCode::InvalidArgument);
    EXPECT_EQ(Image::create(10, 10, 32).code(), ErrorCode::InvalidArgument);
    EXPECT_EQ(Image::create(0, 10, 8).code(), ErrorCode::InvalidArgument);
    EXPECT_EQ(Image::create(70000, 10, 8).code(), ErrorCode::TooLarge);
    ImageHeader header{10, 10, 8, greyPalette(4), 0, 0};
    EXPECT_EQ(Image::create(header).code(), ErrorCode::InvalidArgument);

    auto image = Image::create(10, 3, 4);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image->stride(), 8u);
    EXPECT_EQ(image->pixels().size(), 24u);
    EXPECT_EQ(image->palette().size(), 16u);
    EXPECT_EQ(image->palette()[15], rgb(255, 255, 255));
    EXPECT_TRUE(isGreyRamp(greyPalette(8)));
    EXPECT_EQ(rowStride(10, 1), 4u);
    EXPECT_EQ(rowStride(33, 1), 8u);
    EXPECT_EQ(rowStride(5, 24), 16u);
}

class CollectingSink : public RowSink {
public:
    explicit CollectingSink(int stopAtRow = -1, bool acceptHeader = true)
        : stopAtRow_(stopAtRow), acceptHeader_(acceptHeader)
    {
    }
    bool header(const ImageHeader& h) override
    {
        header_ = h;
        return acceptHeader_;
    }
    bool row(int32_t y, std::span<const uint8_t> bytes) override
    {
        order.push_back(y);
        rows.emplace_back(bytes.begin(), bytes.end());
        return static_cast<int>(order.size()) != stopAtRow_;
    }
    ImageHeader header_;
    std::vector<int32_t> order;
    std::vector<std::vector<uint8_t>> rows;

private:
    int stopAtRow_;
    bool acceptHeader_;
};

TEST(ImagekitApi, ReadPageHandsRowsInEitherOrderAndStopsWhenAsked)
{
    ScratchDir dir;
    const Image original = patternImage(11, 4, 4);
    ASSERT_TRUE(saveImage(dir.file("p.bmp"), original, format::Bmp).ok());

    CollectingSink top;
    ASSERT_TRUE(readPage(dir.file("p.bmp"), 0, RowOrder::TopFirst, top).ok());
    EXPECT_EQ(top.header_, original.header());
    EXPECT_EQ(top.order, (std::vector<int32_t>{0, 1, 2, 3}));
    for (int y = 0; y < 4; ++y)
        EXPECT_TRUE(std::equal(top.rows[y].begin(), top.rows[y].end(), original.row(y).begin()));

    CollectingSink bottom;
    ASSERT_TRUE(readPage(dir.file("p.bmp"), 0, RowOrder::BottomFirst, bottom).ok());
    EXPECT_EQ(bottom.order, (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(bottom.rows[0], top.rows[3]);

    CollectingSink stopping(2);
    EXPECT_EQ(readPage(dir.file("p.bmp"), 0, RowOrder::TopFirst, stopping).code(), ErrorCode::Stopped);
    EXPECT_EQ(stopping.order.size(), 2u);

    CollectingSink refusing(-1, false);
    EXPECT_EQ(readPage(dir.file("p.bmp"), 0, RowOrder::TopFirst, refusing).code(), ErrorCode::Stopped);
    EXPECT_TRUE(refusing.order.empty());
}

// Rows kept bottom first, zeroed as a new bitmap's, with a guard byte after
// each: the kit must write every row where the store says, and only there.
class BottomUpStore final : public PixelStore {
public:
    uint8_t* rows(const ImageHeader& header, std::ptrdiff_t& step) override
    {
        ++calls;
        if (refuse)
            return nullptr;
        header_ = header;
        pitch = header.stride() + 1;
        memory.assign(pitch * static_cast<std::size_t>(header.height), 0); // zeroed, as a new bitmap
        for (int32_t y = 0; y < header.height; ++y)
            memory[pitch * static_cast<std::size_t>(y) + header.stride()] = 0xA5;
        step = -static_cast<std::ptrdiff_t>(pitch);
        return memory.data() + pitch * static_cast<std::size_t>(header.height - 1);
    }
    std::span<const uint8_t> row(int32_t y) const
    {
        return {memory.data() + pitch * static_cast<std::size_t>(header_.height - 1 - y), header_.stride()};
    }
    uint8_t guard(int32_t y) const { return row(y).data()[header_.stride()]; }

    bool refuse = false;
    int calls = 0;
    std::vector<uint8_t> memory;
    std::size_t pitch = 0;
    ImageHeader header_;
};

TEST(ImagekitApi, LoadPageIntoDecodesEveryFormatIntoTheStoresRows)
{
    ScratchDir dir;
    const struct {
        const char* name;
        FormatNumber format;
        int bits;
    } cases[] = {{"p.bmp", format::Bmp, 8},   {"p.rle", format::BmpRle, 4}, {"g4.tif", format::TiffG4, 1},
                 {"l.tif", format::TiffLzw, 24}, {"p.png", format::Png, 8},   {"p.gif", format::Gif, 8},
                 {"p.pcx", format::Pcx, 4},   {"p.tga", format::Tga, 24},   {"p.jpg", format::Jpeg, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(saveImage(dir.file(c.name), patternImage(19, 7, c.bits), c.format).ok());
        const auto expected = loadImage(dir.file(c.name));
        ASSERT_TRUE(expected.ok());
        BottomUpStore store;
        const auto info = loadPageInto(dir.file(c.name), 0, store);
        ASSERT_TRUE(info.ok()) << info.error().message;
        EXPECT_EQ(store.calls, 1);
        EXPECT_EQ(store.header_, expected->header());
        EXPECT_EQ(info->firstPage, expected->header());
        EXPECT_EQ(info->pageCount, 1);
        for (int32_t y = 0; y < expected->height(); ++y) {
            EXPECT_TRUE(std::ranges::equal(store.row(y), expected->row(y))) << "row " << y;
            EXPECT_EQ(store.guard(y), 0xA5) << "row " << y;
        }
    }
    BottomUpStore refusing;
    refusing.refuse = true;
    EXPECT_EQ(loadPageInto(dir.file("p.bmp"), 0, refusing).code(), ErrorCode::Stopped);
    EXPECT_EQ(loadPageInto(dir.file("p.bmp"), 1, refusing).code(), ErrorCode::NoSuchPage);
    EXPECT_EQ(refusing.calls, 1) << "a page that is not there is not asked for";
    clearErrors();
}

class PatternSource : public RowSource {
public:
    explicit PatternSource(const Image& image, int stopAt = -1) : image_(image), stopAt_(stopAt) {}
    bool row(int32_t y, std::span<uint8_t> bytes) override
    {
        asked.push_back(y);
        if (y == stopAt_)
            return false;
        std::copy(image_.row(y).begin(), image_.row(y).end(), bytes.begin());
        return true;
    }
    std::vector<int32_t> asked;

private:
    const Image& image_;
    int stopAt_;
};

TEST(ImagekitApi, WriteRowsAsksInTheGivenOrderAndLeavesNoFileWhenStopped)
{
    ScratchDir dir;
    const Image original = patternImage(9, 3, 24);
    PatternSource source(original);
    ASSERT_TRUE(writeRows(dir.file("w.bmp"), format::Bmp, original.header(), RowOrder::BottomFirst, source).ok());
    EXPECT_EQ(source.asked, (std::vector<int32_t>{2, 1, 0}));
    auto back = loadImage(dir.file("w.bmp"));
    ASSERT_TRUE(back.ok());
    expectSameImage(*back, original);

    PatternSource stopping(original, 1);
    EXPECT_EQ(writeRows(dir.file("s.bmp"), format::Bmp, original.header(), RowOrder::TopFirst, stopping).code(),
              ErrorCode::Stopped);
    EXPECT_FALSE(std::filesystem::exists(dir.file("s.bmp")));

    ImageHeader bad = original.header();
    bad.bitsPerPixel = 8; // no palette given
    PatternSource unused(original);
    EXPECT_EQ(writeRows(dir.file("b.bmp"), format::Bmp, bad, RowOrder::TopFirst, unused).code(),
              ErrorCode::InvalidArgument);
}

TEST(ImagekitApi, SavingReplacesThroughATemporaryFileAndKeepsTheOldOneOnFailure)
{
    ScratchDir dir;
    const std::string path = dir.file("out.bmp");
    engine_testing::writeBytes(path, {1, 2, 3});
    // A format the kit cannot write leaves the old file untouched.
    EXPECT_FALSE(saveImage(path, patternImage(3, 3, 24), format::BmpRle).ok());
    EXPECT_EQ(engine_testing::readBytes(path), (std::vector<uint8_t>{1, 2, 3}));

    ASSERT_TRUE(saveImage(path, patternImage(3, 3, 24), format::Bmp).ok());
    EXPECT_EQ(identifyFile(path).value(), format::Bmp);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    EXPECT_EQ(saveImage(dir.file("no-such-folder/x.bmp"), patternImage(3, 3, 24), format::Bmp).code(),
              ErrorCode::WriteFailed);
    EXPECT_EQ(saveImage("", patternImage(3, 3, 24), format::Bmp).code(), ErrorCode::InvalidArgument);
}

} // namespace
} // namespace imagekit_test

namespace imagekit_test {
namespace {

// Three one-level pages of 8-bit grey (uncompressed, so that every such file
// has the same size), joined into one TIFF by tiffcp.
std::vector<uint8_t> threePages(const ScratchDir& dir, const std::string& name, const std::array<uint8_t, 3>& levels)
{
    std::vector<std::string> command = {"tiffcp"};
    for (int p = 0; p < 3; ++p) {
        auto page = Image::create(16, 8, 8).value();
        std::fill(page.pixels().begin(), page.pixels().end(), levels[p]);
        const std::string single = dir.file(name + std::to_string(p) + ".tif");
        EXPECT_TRUE(saveImage(single, page, format::Tiff).ok());
        command.push_back(single);
    }
    command.push_back(dir.file(name + ".tif"));
    EXPECT_TRUE(toolSucceeds(command));
    return engine_testing::readBytes(dir.file(name + ".tif"));
}

void writeOver(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc); // the same file, written in place
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint8_t levelOf(const std::string& path, int page)
{
    auto image = loadImage(path, page);
    EXPECT_TRUE(image.ok()) << image.error().message;
    return image.ok() ? image->row(0)[0] : 0;
}

// The last file of several pages is kept between calls while it is found
// unchanged: written over in place with as many bytes, within the same tick
// of the clock as the write before it and the read between them, or once
// it was kept, it is read anew.
TEST(ImagekitApi, AFileOfPagesWrittenOverInPlaceIsReadAnew)
{
    ScratchDir dir;
    const auto first = threePages(dir, "first", {10, 20, 30});
    const auto second = threePages(dir, "second", {40, 50, 60});
    ASSERT_EQ(first.size(), second.size());
    const std::string path = dir.file("pages.tif");
    for (int round = 0; round < 40; ++round) {
        writeOver(path, round % 2 ? second : first);
        ASSERT_EQ(levelOf(path, 1), round % 2 ? 50 : 20) << "round " << round;
    }
    for (int round = 0; round < 2; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // its change well behind the reads
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(levelOf(path, page), (round ? 10 : 40) + 10 * page);
        writeOver(path, round ? second : first);
        EXPECT_EQ(levelOf(path, 2), round ? 60 : 30);
    }
    clearErrors();
}

} // namespace
} // namespace imagekit_test
