#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <engine_testing/tool_run.h>

#include "scripted_sides.h"

namespace {

using namespace nimbet_testing;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class ReadTest : public NimbetTest {
protected:
    // Opens path for reading and reads page through the scripted consumer.
    int read(const std::string& path, int page = 1, int16_t* pages = nullptr, uint32_t* format = nullptr)
    {
        NimbetFile* file = nimbetOpenFile(path.c_str(), NIMBET_READ, format, pages);
        EXPECT_NE(file, nullptr) << path;
        if (!file)
            return -1;
        tagImgImport methods = Consumer::methods();
        const int result = nimbetReadImage(file, &methods, page);
        nimbetCloseFile(file);
        return result;
    }

    // Two uncompressed 8-bit grey pages of different sizes, written by an
    // independent writer: 8 x 4 pixels of 0..31, then 5 x 3 pixels of 100..114.
    std::string twoPageTiff()
    {
        const std::string path = scratch.file("two.tif");
        const std::string script = scratch.file("two.py");
        std::ofstream(script) << R"(import struct, sys
pages = [(8, 4, bytes(range(32))), (5, 3, bytes(range(100, 115)))]
out = bytearray(b'II*\x00\x00\x00\x00\x00')
starts = []
for w, h, px in pages:
    starts.append(len(out))
    out += px + (b'\x00' if len(px) % 2 else b'')
directories = []
for (w, h, px), start in zip(pages, starts):
    entries = [(256, 3, w), (257, 3, h), (258, 3, 8), (259, 3, 1), (262, 3, 1),
               (273, 4, start), (277, 3, 1), (278, 3, h), (279, 4, len(px))]
    directories.append(len(out))
    out += struct.pack('<H', len(entries))
    for tag, kind, value in entries:
        out += struct.pack('<HHIHH', tag, kind, 1, value, 0) if kind == 3 else struct.pack('<HHII', tag, kind, 1, value)
    out += struct.pack('<I', 0)
struct.pack_into('<I', out, 4, directories[0])
struct.pack_into('<I', out, directories[0] + 2 + 12 * 9, directories[1])
open(sys.argv[1], 'wb').write(out)
)";
        EXPECT_TRUE(engine_testing::wrote(engine_testing::runPython({script, path}), {path}));
        return path;
    }
};

TEST_F(ReadTest, ATwoPageTiffOpensWithItsPageCountAndEachPageReadsAsItself)
{
    const std::string path = twoPageTiff();
    Consumer::bid = bidOwnSamples;
    int16_t pages = 0;
    uint32_t format = 0;
    ASSERT_EQ(read(path, 2, &pages, &format), 1) << nimbetGetErrCode();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(format, 40u);
    EXPECT_EQ(Consumer::offer.width, 5);
    EXPECT_EQ(Consumer::offer.height, 3);
    EXPECT_EQ(Consumer::offer.bytesPerLine, 8);
    EXPECT_THAT(Consumer::bytes, ElementsAre(100, 101, 102, 103, 104, 0, 0, 0, 105, 106, 107, 108, 109, 0, 0, 0, 110,
                                             111, 112, 113, 114, 0, 0, 0));

    for (int first : {1, 0}) {
        Consumer::reset();
        Consumer::bid = bidOwnSamples;
        ASSERT_EQ(read(path, first), 1) << "page " << first;
        EXPECT_EQ(Consumer::offer.width, 8);
        std::vector<uint8_t> expected(32);
        for (int i = 0; i < 32; ++i)
            expected[i] = uint8_t(i);
        EXPECT_THAT(Consumer::bytes, ElementsAreArray(expected)) << "page " << first;
    }

    Consumer::reset();
    EXPECT_EQ(read(path, 3), 0) << "there is no third page";
    EXPECT_EQ(nimbetGetErrCode(), ER_STRUCTURE);
    EXPECT_EQ(Consumer::negotiates, 0);
}

struct OfferCase {
    const char* what;
    int bits;
    std::vector<imagekit::Rgb> palette;
    imagekit::FormatNumber format;
    uint8_t samples, bitsPerSample;
    uint16_t colors;
    uint8_t polarity;
    uint8_t lineOrder;
    uint32_t conversions;
};

TEST_F(ReadTest, TheOfferDescribesThePage)
{
    const auto black = imagekit::rgb(0, 0, 0), white = imagekit::rgb(255, 255, 255);
    std::vector<imagekit::Rgb> colours(256, imagekit::rgb(10, 20, 30));
    colours[1] = imagekit::rgb(200, 100, 50);
    const OfferCase cases[] = {
        {"24 bits", 24, {}, imagekit::format::Tiff, 3, 8, 0, 1, 0, CONV_OFFERED},
        {"a rising grey ramp", 8, ramp(true), imagekit::format::Tiff, 1, 8, 0, 1, 0, CONV_OFFERED},
        {"a falling grey ramp", 8, ramp(false), imagekit::format::Tiff, 1, 8, 0, 0, 0, CONV_OFFERED},
        {"256 colours", 8, colours, imagekit::format::Tiff, 1, 8, 256, 1, 0, CONV_OFFERED},
        {"16 colours", 4, imagekit::greyPalette(4), imagekit::format::Tiff, 1, 4, 16, 1, 0, CONV_OFFERED},
        {"black then white", 1, {black, white}, imagekit::format::Tiff, 1, 1, 2, 1, 0, 0},
        {"white then black", 1, {white, black}, imagekit::format::Tiff, 1, 1, 2, 0, 0, 0},
        {"a bitmap file, last line first", 24, {}, imagekit::format::Bmp, 3, 8, 0, 1, 1, CONV_OFFERED},
    };
    for (const OfferCase& c : cases) {
        SetUp();
        const std::string path = scratch.file("offer.img");
        saveFixture(path, makeImage(7, 3, c.bits, c.palette, {}, 300), c.format);
        Consumer::refuseOffer = true;
        EXPECT_EQ(read(path), 0) << c.what;
        const tagImgInfo& o = Consumer::offer;
        EXPECT_EQ(o.step, CS_OFFER) << c.what;
        EXPECT_EQ(o.width, 7) << c.what;
        EXPECT_EQ(o.height, 3) << c.what;
        EXPECT_EQ(o.bytesPerLine, imagekit::rowStride(7, c.bits)) << c.what;
        EXPECT_EQ(o.xResolution, 300) << c.what;
        EXPECT_EQ(o.yResolution, 300) << c.what;
        EXPECT_EQ(o.version, IMGINFO_VERSION) << c.what;
        EXPECT_EQ(o.planes, 1) << c.what;
        EXPECT_EQ(o.alignment, ALIGN_DWORD) << c.what;
        EXPECT_EQ(o.samples, c.samples) << c.what;
        EXPECT_EQ(o.bitsPerSample, c.bitsPerSample) << c.what;
        EXPECT_EQ(o.colors, c.colors) << c.what;
        EXPECT_EQ(o.polarity, c.polarity) << c.what;
        EXPECT_EQ(o.lineOrder, c.lineOrder) << c.what;
        EXPECT_EQ(o.convFlags, c.conversions) << c.what;
        ASSERT_EQ(Consumer::offeredTable.size(), c.colors) << c.what;
        for (size_t i = 0; i < c.colors; ++i) {
            const RGBQUAD& t = Consumer::offeredTable[i];
            EXPECT_EQ(imagekit::rgb(t.rgbRed, t.rgbGreen, t.rgbBlue), c.palette[i]) << c.what << " entry " << i;
        }
        EXPECT_EQ(nimbetGetErrCode(), NIMBET_ER_REFUSED) << c.what;
        EXPECT_EQ(Consumer::closes, 0) << c.what << ": a consumer that refused the offer took no part";
    }
}

TEST_F(ReadTest, BiddingGreyOnA24BitFileGivesGreyLinesLastFirst)
{
    const std::string path = scratch.file("colour.tif");
    // Rows whose grey level does not depend on how colours are weighed.
    const std::vector<std::vector<uint8_t>> rows = {
        std::vector<uint8_t>(9, 255), std::vector<uint8_t>(9, 0), std::vector<uint8_t>(9, 128),
        std::vector<uint8_t>(9, 10)};
    saveFixture(path, makeImage(3, 4, 24, {}, rows), imagekit::format::Tiff);
    nimbetSetBufferSize(65536); // the grey road hands over one line at a time all the same
    Consumer::bid = bidGrey;
    ASSERT_EQ(read(path), 1) << nimbetGetErrCode();

    const tagImgInfo& c = Consumer::confirmed;
    EXPECT_EQ(c.step, CS_CONFIRM);
    EXPECT_EQ(c.samples, 1);
    EXPECT_EQ(c.bitsPerSample, 8);
    EXPECT_EQ(c.colors, 0);
    EXPECT_EQ(c.colorTable, nullptr);
    EXPECT_EQ(c.lineOrder, 1);
    EXPECT_EQ(c.polarity, 1);
    EXPECT_EQ(c.bytesPerLine, 4);
    EXPECT_THAT(Consumer::pieces, ElementsAre(4, 4, 4, 4));
    EXPECT_THAT(Consumer::bytes, ElementsAre(10, 10, 10, 0, 128, 128, 128, 0, 0, 0, 0, 0, 255, 255, 255, 0));
    EXPECT_EQ(Consumer::closes, 1);
}

TEST_F(ReadTest, BiddingGreyOnABlackAndWhiteFileTakesTheGreyRoad)
{
    const std::string path = scratch.file("bw.tif");
    const auto black = imagekit::rgb(0, 0, 0), white = imagekit::rgb(255, 255, 255);
    saveFixture(path, makeImage(4, 2, 1, {white, black}, {{0xA0}, {0x50}}), imagekit::format::Tiff);
    Consumer::bid = bidGrey;
    ASSERT_EQ(read(path), 1);
    EXPECT_THAT(Consumer::bytes, ElementsAre(255, 0, 255, 0, 0, 255, 0, 255));
}

TEST_F(ReadTest, TheTransferBufferGathersWholeLines)
{
    // 333 pixels of 24 bits: lines of 999 bytes padded to 1000.
    std::vector<std::vector<uint8_t>> rows(150, std::vector<uint8_t>(999));
    std::vector<uint8_t> expected;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < 999; ++x)
            rows[y][x] = uint8_t(y * 7 + x);
        expected.insert(expected.end(), rows[y].begin(), rows[y].end());
        expected.push_back(0);
    }
    const std::string path = scratch.file("wide.tif");
    saveFixture(path, makeImage(333, 150, 24, {}, rows), imagekit::format::Tiff);

    nimbetSetBufferSize(65536);
    Consumer::bid = bidOwnSamples;
    ASSERT_EQ(read(path), 1);
    EXPECT_THAT(Consumer::pieces, ElementsAre(65000, 65000, 20000));
    EXPECT_EQ(Consumer::bytes, expected);
    EXPECT_EQ(Consumer::closes, 1);

    Consumer::reset();
    nimbetSetBufferSize(0);
    Consumer::bid = bidOwnSamples;
    ASSERT_EQ(read(path), 1);
    EXPECT_EQ(Consumer::pieces.size(), 150u);
    EXPECT_THAT(Consumer::pieces, Each(1000u));
    EXPECT_EQ(Consumer::bytes, expected);

    Consumer::reset();
    nimbetSetBufferSize(600); // shorter than a line: each line goes over whole, on its own
    Consumer::bid = bidOwnSamples;
    ASSERT_EQ(read(path), 1);
    EXPECT_THAT(Consumer::pieces, Each(1000u));
    EXPECT_EQ(Consumer::bytes, expected);
}

TEST_F(ReadTest, ABitmapFileGivesItsLinesLastFirst)
{
    const std::string path = scratch.file("grey.bmp");
    saveFixture(path, makeImage(4, 3, 8, ramp(true), {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}),
              imagekit::format::Bmp);
    Consumer::bid = bidOwnSamples;
    ASSERT_EQ(read(path), 1);
    EXPECT_EQ(Consumer::confirmed.lineOrder, 1);
    EXPECT_THAT(Consumer::bytes, ElementsAre(9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4));
}

TEST_F(ReadTest, AWindowsStylePathFindsCyrillicNamesInTheOtherCase)
{
    std::filesystem::create_directories(scratch.path() / "Сканы" / "Отдел");
    saveFixture((scratch.path() / "Сканы" / "Отдел" / "Страница.BMP").string(),
                makeImage(4, 3, 8, ramp(true), {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}), imagekit::format::Bmp);
    Consumer::bid = bidOwnSamples;
    ASSERT_EQ(read(scratch.path().string() + "\\сканы\\отдел\\страница.bmp"), 1) << nimbetGetErrCode();
    EXPECT_THAT(Consumer::bytes, ElementsAre(9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4));
}

struct Ending {
    const char* what;
    std::function<void(tagImgInfo&)> bid;
    bool refuseConfirm;
    std::vector<int32_t> replies;
    int16_t error;
    int closes;
    size_t pieces;
    std::vector<std::string> asserts;
};

TEST_F(ReadTest, AConsumerThatEndsTheReadEndsItWithTheRightError)
{
    const std::string path = scratch.file("lines.tif");
    saveFixture(path, makeImage(4, 5, 8, ramp(true), {}), imagekit::format::Tiff);
    const auto keepTable = [](tagImgInfo& info) { info.colors = 256; };
    const auto wrongStep = [](tagImgInfo& info) { info.step = CS_CONFIRM; };
    const Ending endings[] = {
        {"refuses the confirmed record", bidOwnSamples, true, {}, NIMBET_ER_REFUSED, 1, 0, {}},
        {"stops at the second line", bidOwnSamples, false, {4, 0}, NIMBET_ER_REFUSED, 1, 2, {}},
        {"takes part of a line", bidOwnSamples, false, {4, 3}, ER_STRUCTURE, 1, 2, {}},
        {"answers an error code", bidOwnSamples, false, {-8}, ER_STRUCTURE, 1, 1, {}},
        {"bids a colour table", keepTable, false, {}, ER_STRUCTURE, 1, 0, {}},
        {"leaves the wrong step", wrongStep, false, {}, ER_STRUCTURE, 1, 0, {"info.step ==CS_BID"}},
    };
    for (const Ending& e : endings) {
        SetUp();
        Consumer::bid = e.bid;
        Consumer::refuseConfirm = e.refuseConfirm;
        Consumer::replies = e.replies;
        EXPECT_EQ(read(path), 0) << e.what;
        EXPECT_EQ(nimbetGetErrCode(), e.error) << e.what;
        EXPECT_EQ(Consumer::closes, e.closes) << e.what;
        EXPECT_EQ(Consumer::pieces.size(), e.pieces) << e.what << ": nothing more after the end";
        EXPECT_EQ(asserts, e.asserts) << e.what;
    }
}

TEST_F(ReadTest, ReadingNeedsAFileOpenForReadingAndAConsumer)
{
    const std::string path = scratch.file("in.tif");
    saveFixture(path, makeImage(2, 2, 8, {}, {}), imagekit::format::Tiff);
    tagImgImport methods = Consumer::methods();

    NimbetFile* writing = nimbetOpenFile(scratch.file("out.tif").c_str(), NIMBET_WRITE, nullptr, nullptr);
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(nimbetReadImage(writing, &methods, 1), 0);
    EXPECT_EQ(nimbetGetErrCode(), ER_READ);
    nimbetCloseFile(writing);

    EXPECT_EQ(nimbetReadImage(nullptr, &methods, 1), 0);
    EXPECT_EQ(nimbetGetErrCode(), ER_READ);

    NimbetFile* reading = nimbetOpenFile(path.c_str(), NIMBET_READ, nullptr, nullptr);
    ASSERT_NE(reading, nullptr);
    tagImgImport empty{};
    EXPECT_EQ(nimbetReadImage(reading, &empty, 1), 0);
    EXPECT_EQ(nimbetGetErrCode(), ER_WRONGCALL);
    EXPECT_EQ(nimbetReadImage(reading, &methods, -1), 0);
    EXPECT_EQ(nimbetGetErrCode(), ER_STRUCTURE);
    EXPECT_EQ(Consumer::negotiates, 0);
    nimbetCloseFile(reading);
    EXPECT_EQ(nimbetCloseFile(nullptr), 1);
}

TEST_F(ReadTest, AFileThatCannotBeReadIsNotOpened)
{
    const std::string text = scratch.file("note.txt");
    std::ofstream(text) << "not an image";
    const struct {
        std::string path;
        int mode;
        int16_t error;
    } cases[] = {
        {scratch.file("missing.tif"), NIMBET_READ, ER_OPEN},
        {text, NIMBET_READ, ER_FORMAT},
        {text, 2, NIMBET_ER_REFUSED},
        {"", NIMBET_READ, ER_OPEN},
    };
    for (const auto& c : cases) {
        uint32_t format = 77;
        EXPECT_EQ(nimbetOpenFile(c.path.c_str(), c.mode, &format, nullptr), nullptr) << c.path;
        EXPECT_EQ(nimbetGetErrCode(), c.error) << c.path;
    }
    EXPECT_EQ(nimbetOpenFile(nullptr, NIMBET_READ, nullptr, nullptr), nullptr);
}

} // namespace
