#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <engine_testing/tool_run.h>

#include "grey.h"
#include "scripted_sides.h"

namespace {

using namespace nimbet_testing;
using engine_testing::readBytes;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class WriteTest : public NimbetTest {
protected:
    // Writes the scripted producer's image to path in format.
    int write(const std::string& path, uint32_t format)
    {
        NimbetFile* file = nimbetOpenFile(path.c_str(), NIMBET_WRITE, &format, nullptr);
        EXPECT_NE(file, nullptr) << path;
        if (!file)
            return -1;
        tagImgImport methods = Producer::methods();
        const int result = nimbetWriteImage(file, &methods);
        nimbetCloseFile(file);
        return result;
    }

    // What a tool prints on its standard output; one that fails fails the test.
    static std::string run(const std::vector<std::string>& argv)
    {
        const engine_testing::ToolRun ran = engine_testing::runTool(argv);
        EXPECT_TRUE(engine_testing::succeeded(ran)) << argv[0];
        return ran.out;
    }
};

// What libtiff's own tools say of a 1-bit TIFF: the photometric
// interpretation and the bytes of every line.
struct TiffOracle {
    std::string photometric;
    std::vector<std::vector<uint8_t>> lines;
};

TiffOracle askLibtiff(const std::string& info)
{
    TiffOracle oracle;
    std::istringstream in(info);
    std::string line;
    bool inStrip = false;
    const std::regex photometric(R"(Photometric Interpretation: (\S+))");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, photometric))
            oracle.photometric = m[1];
        if (line.rfind("Strip ", 0) == 0) {
            inStrip = true;
            continue;
        }
        if (!inStrip || line.empty() || line[0] != ' ')
            continue;
        std::istringstream hex(line);
        std::vector<uint8_t> bytes;
        unsigned value = 0;
        while (hex >> std::hex >> value)
            bytes.push_back(uint8_t(value));
        oracle.lines.push_back(bytes);
    }
    return oracle;
}

TEST_F(WriteTest, AOneBitTiffReadsInLibtiffAsTheProducerMeantIt)
{
    // 20 pixels a line; the producer's 1 bits are black under polarity 0,
    // white under polarity 1.
    const std::vector<std::vector<uint8_t>> lines = {{0xF0, 0x0F, 0xA0}, {0x81, 0x42, 0x30}, {0x00, 0xFF, 0x50}};
    for (uint8_t polarity : {0, 1}) {
        SetUp();
        Producer::offerImage(20, 3, 1, 1, polarity);
        for (const auto& l : lines) {
            Producer::data.insert(Producer::data.end(), l.begin(), l.end());
            Producer::data.push_back(0); // padded to 4 bytes
        }
        const std::string path = scratch.file("bw" + std::to_string(polarity) + ".tif");
        ASSERT_EQ(write(path, imagekit::format::Tiff), 1) << nimbetGetErrCode();
        EXPECT_EQ(Producer::closes, 1);

        const TiffOracle oracle = askLibtiff(run({"tiffinfo", "-d", path}));
        ASSERT_EQ(oracle.lines.size(), 3u) << "polarity " << int(polarity);
        const bool oneIsBlack = oracle.photometric == "min-is-white";
        ASSERT_TRUE(oneIsBlack || oracle.photometric == "min-is-black") << oracle.photometric;
        for (size_t y = 0; y < 3; ++y) {
            ASSERT_EQ(oracle.lines[y].size(), 3u);
            for (int x = 0; x < 20; ++x) {
                const bool fileBit = oracle.lines[y][x / 8] >> (7 - x % 8) & 1;
                const bool ourBit = lines[y][x / 8] >> (7 - x % 8) & 1;
                const bool fileBlack = fileBit == oneIsBlack;
                const bool ourBlack = polarity == 0 ? ourBit : !ourBit;
                EXPECT_EQ(fileBlack, ourBlack) << "polarity " << int(polarity) << " pixel " << x << "," << y;
            }
        }
        const std::string dump = run({"tiffdump", path});
        EXPECT_THAT(dump, HasSubstr("ImageWidth (256) SHORT (3) 1<20>"));
        EXPECT_THAT(dump, HasSubstr("BitsPerSample (258) SHORT (3) 1<1>"));
    }
}

struct BidCase {
    const char* what;
    uint8_t samples, bits, polarity;
    uint16_t colors;
    std::vector<uint8_t> levels; // grey of the first, second and last entries
};

TEST_F(WriteTest, TheBidCarriesTheTableOfTheDepthAndPolarity)
{
    const BidCase cases[] = {
        {"1 bit, polarity 0", 1, 1, 0, 2, {255, 0, 0}},
        {"1 bit, polarity 1", 1, 1, 1, 2, {0, 255, 255}},
        {"8 bits, polarity 0", 1, 8, 0, 256, {255, 254, 0}},
        {"8 bits, polarity 1", 1, 8, 1, 256, {0, 1, 255}},
        {"4 bits without a table: greys", 1, 4, 1, 16, {0, 17, 255}},
        {"24 bits", 3, 8, 1, 0, {}},
    };
    for (const BidCase& c : cases) {
        SetUp();
        Producer::offerImage(5, 2, c.samples, c.bits, c.polarity);
        Producer::refuseConfirm = true;
        EXPECT_EQ(write(scratch.file("bid.tif"), imagekit::format::Tiff), 0) << c.what;
        EXPECT_EQ(nimbetGetErrCode(), NIMBET_ER_REFUSED) << c.what;
        EXPECT_EQ(Producer::closes, 1) << c.what << ": a producer that offered took part";
        const tagImgInfo& bid = Producer::bid;
        EXPECT_EQ(bid.step, CS_BID) << c.what;
        EXPECT_EQ(bid.colors, c.colors) << c.what;
        EXPECT_EQ(bid.bytesPerLine, imagekit::rowStride(5, c.samples * c.bits)) << c.what;
        ASSERT_EQ(Producer::bidTable.size(), c.colors) << c.what;
        if (c.colors) {
            const auto level = [](const RGBQUAD& q) { return q.rgbRed; };
            EXPECT_THAT((std::vector<uint8_t>{level(Producer::bidTable[0]), level(Producer::bidTable[1]),
                                              level(Producer::bidTable.back())}),
                        ElementsAreArray(c.levels))
                << c.what;
        }
    }
}

TEST_F(WriteTest, AFourBitProducerKeepsItsOwnColours)
{
    RGBQUAD colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = RGBQUAD{uint8_t(i), uint8_t(2 * i), uint8_t(200 - i), 0};
    Producer::offerImage(4, 2, 1, 4);
    Producer::offer.lineOrder = 1;
    Producer::offer.colors = 16;
    Producer::offer.colorTable = colours;
    Producer::data = {0x01, 0x23, 0, 0, 0x45, 0x6F, 0, 0};
    const std::string path = scratch.file("four.bmp");
    ASSERT_EQ(write(path, imagekit::format::Bmp), 1);
    auto image = imagekit::loadImage(path);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image->palette()[15], imagekit::rgb(185, 30, 15));
    EXPECT_EQ(image->row(0)[1], 0x6F) << "the file stores the last line first, as offered";
}

TEST_F(WriteTest, EightBitLinesAreInvertedForABitmapAndStillShowTheSameImage)
{
    // Bitmaps invert 8-bit lines; the file's table follows, so the image is unchanged.
    const std::vector<uint8_t> levels = {0, 1, 2, 100, 254, 255, 7, 8};
    Producer::offerImage(8, 1, 1, 8, 1);
    Producer::offer.lineOrder = 1;
    Producer::data = levels;
    const std::string path = scratch.file("grey.bmp");
    ASSERT_EQ(write(path, imagekit::format::Bmp), 1) << nimbetGetErrCode();

    auto image = imagekit::loadImage(path);
    ASSERT_TRUE(image.ok());
    std::vector<uint8_t> stored(image->row(0).begin(), image->row(0).begin() + 8);
    std::vector<uint8_t> inverted;
    std::vector<uint8_t> shown;
    for (size_t x = 0; x < levels.size(); ++x) {
        inverted.push_back(uint8_t(255 - levels[x]));
        shown.push_back(nimbet::greyLevel(image->palette()[stored[x]]));
    }
    EXPECT_EQ(stored, inverted);
    EXPECT_EQ(shown, levels);

    // Reading it back offers a falling ramp: grey of polarity 0, the stored bytes.
    Consumer::bid = bidOwnSamples;
    NimbetFile* file = nimbetOpenFile(path.c_str(), NIMBET_READ, nullptr, nullptr);
    ASSERT_NE(file, nullptr);
    tagImgImport methods = Consumer::methods();
    ASSERT_EQ(nimbetReadImage(file, &methods, 1), 1);
    nimbetCloseFile(file);
    EXPECT_EQ(Consumer::offer.polarity, 0);
    EXPECT_EQ(Consumer::offer.colors, 0);
    EXPECT_EQ(std::vector<uint8_t>(Consumer::bytes.begin(), Consumer::bytes.begin() + 8), inverted);
}

struct Pieces {
    uint32_t buffer;
    uint32_t pieceLimit;
};

TEST_F(WriteTest, EveryLineIsWholeWhateverPiecesTheProducerGives)
{
    // 4 pixels of 24 bits: lines of 12 bytes; 9 lines.
    std::vector<uint8_t> data(12 * 9);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 3 + 1);
    const Pieces cases[] = {{0, 0}, {0, 5}, {64, 0}, {64, 7}, {10, 0}, {12, 12}, {1000, 0}};
    for (const Pieces& c : cases) {
        SetUp();
        nimbetSetBufferSize(c.buffer);
        Producer::offerImage(4, 9, 3, 8);
        Producer::data = data;
        Producer::pieceLimit = c.pieceLimit;
        const std::string path = scratch.file("pieces.tif");
        ASSERT_EQ(write(path, imagekit::format::Tiff), 1) << "buffer " << c.buffer << " pieces " << c.pieceLimit;
        auto image = imagekit::loadImage(path);
        ASSERT_TRUE(image.ok());
        std::vector<uint8_t> stored(image->pixels().begin(), image->pixels().end());
        EXPECT_EQ(stored, data) << "buffer " << c.buffer << " pieces " << c.pieceLimit;
    }
}

struct Failure {
    const char* what;
    uint32_t format;
    size_t dataBytes;
    int32_t afterData;
    int16_t error;
};

TEST_F(WriteTest, AFailedSaveReportsOnTheConsoleAndLeavesTheOldFile)
{
    const Failure failures[] = {
        {"the producer runs dry early", imagekit::format::Tiff, 8, 0, NIMBET_ER_REFUSED},
        {"the producer answers an error", imagekit::format::Tiff, 4, -7, ER_STRUCTURE},
        // The writable formats' table lists these; the kit has no encoder for them.
        {"Macintosh PICT, which the kit does not write", 30, 16, 0, ER_WRITE},
        {"Windows Metafile", 44, 16, 0, ER_WRITE},
        {"Clipboard format", 5, 16, 0, ER_WRITE},
        {"CALS Raster", 4, 16, 0, ER_WRITE},
        {"X-Window Bitmap", 43, 16, 0, ER_WRITE},
        {"X-Window pixmap and Lumbrix 2xx", 45, 16, 0, ER_WRITE},
        {"X-Window dump", 47, 16, 0, ER_WRITE},
        {"Adobe PhotoShop", 36, 16, 0, ER_WRITE},
        {"CCITT_G3 Compressed Bitmap", 3 + 3 * 65536, 16, 0, ER_WRITE},
    };
    for (const Failure& f : failures) {
        SetUp();
        const std::string path = scratch.file("old.img");
        std::ofstream(path) << "the old file";
        Producer::offerImage(4, 4, 1, 8);
        Producer::offer.convFlags = CONV_LINEORDER_TAKE; // a metafile's lines would travel last first
        Producer::data.assign(f.dataBytes, 9);
        Producer::afterData = f.afterData;
        EXPECT_EQ(write(path, f.format), 0) << f.what;
        EXPECT_EQ(nimbetGetErrCode(), f.error) << f.what;
        EXPECT_EQ(Producer::closes, 1) << f.what;
        ASSERT_FALSE(console.empty()) << f.what;
        for (const std::string& text : console)
            EXPECT_TRUE(std::regex_match(text, std::regex(R"(\nError \d+ in Module \w+ at Line \d+)"))) << text;
        EXPECT_TRUE(imagekit::pendingErrors().empty()) << f.what << ": the kit's errors were taken";
        const auto kept = readBytes(path);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "the old file") << f.what;
    }
}

struct Offer {
    const char* what;
    std::function<void(tagImgInfo&)> change;
    uint32_t format;
    int result;
    std::function<void(const tagImgInfo&)> expectBid;
};

TEST_F(WriteTest, TheOfferIsTakenOnlyWhereTheFileCanStoreIt)
{
    const Offer offers[] = {
        {"a record without its version", [](tagImgInfo& i) { i.version = 15; }, imagekit::format::Tiff, 0, nullptr},
        {"lines padded to bytes", [](tagImgInfo& i) { i.alignment = ALIGN_BYTE; }, imagekit::format::Tiff, 0, nullptr},
        {"lines that may be padded",
         [](tagImgInfo& i) {
             i.alignment = ALIGN_BYTE;
             i.convFlags = CONV_PAD_DWORD;
         },
         imagekit::format::Tiff, 1, [](const tagImgInfo& b) { EXPECT_EQ(b.alignment, ALIGN_DWORD); }},
        {"three planes", [](tagImgInfo& i) { i.planes = 3; }, imagekit::format::Tiff, 0, nullptr},
        {"three planes that may become samples",
         [](tagImgInfo& i) {
             i.samples = 1;
             i.planes = 3;
             i.convFlags = CONV_PLANES_TO_SAMPLES;
         },
         imagekit::format::Tiff, 1,
         [](const tagImgInfo& b) {
             EXPECT_EQ(b.samples, 3);
             EXPECT_EQ(b.planes, 1);
         }},
        {"first line first for a bitmap", nullptr, imagekit::format::Bmp, 0, nullptr},
        {"first line first for a bitmap, which may change",
         [](tagImgInfo& i) { i.convFlags = CONV_LINEORDER_TAKE; }, imagekit::format::Bmp, 1,
         [](const tagImgInfo& b) { EXPECT_EQ(b.lineOrder, 1); }},
        {"last line first for a TIFF", [](tagImgInfo& i) { i.lineOrder = 1; }, imagekit::format::Tiff, 0, nullptr},
        {"last line first for a TIFF, which may change",
         [](tagImgInfo& i) {
             i.lineOrder = 1;
             i.convFlags = CONV_LINEORDER_DROP;
         },
         imagekit::format::Tiff, 1, [](const tagImgInfo& b) { EXPECT_EQ(b.lineOrder, 0); }},
        {"2 bits", [](tagImgInfo& i) { i.bitsPerSample = 2; }, imagekit::format::Tiff, 0, nullptr},
    };
    for (const Offer& o : offers) {
        SetUp();
        Producer::offerImage(4, 2, 3, 8);
        if (o.change)
            o.change(Producer::offer);
        Producer::data.assign(24, 5);
        EXPECT_EQ(write(scratch.file("offer.img"), o.format), o.result) << o.what;
        if (o.result == 0) {
            EXPECT_EQ(nimbetGetErrCode(), ER_STRUCTURE) << o.what;
            EXPECT_EQ(Producer::negotiates, 1) << o.what << ": no bid";
        }
        EXPECT_EQ(Producer::closes, 1) << o.what;
        if (o.expectBid)
            o.expectBid(Producer::bid);
    }
}

TEST_F(WriteTest, TheProducerMustConfirmWhatTheFileBid)
{
    Producer::offerImage(4, 2, 1, 8);
    Producer::data.assign(8, 1);
    Producer::confirm = [](tagImgInfo& info) { info.width = 8; };
    EXPECT_EQ(write(scratch.file("wide.tif"), imagekit::format::Tiff), 0);
    EXPECT_EQ(nimbetGetErrCode(), ER_STRUCTURE);
    EXPECT_EQ(Producer::transfers, 0);

    SetUp();
    Producer::offerImage(4, 2, 1, 8);
    Producer::confirm = [](tagImgInfo& info) { info.step = CS_BID; };
    EXPECT_EQ(write(scratch.file("step.tif"), imagekit::format::Tiff), 0);
    EXPECT_THAT(asserts, ElementsAre("info.step ==CS_CONFIRM"));

    SetUp();
    Producer::refuseOffer = true;
    EXPECT_EQ(write(scratch.file("none.tif"), imagekit::format::Tiff), 0);
    EXPECT_EQ(nimbetGetErrCode(), NIMBET_ER_REFUSED);
    EXPECT_EQ(Producer::closes, 0) << "a producer that offered nothing took no part";
}

TEST_F(WriteTest, OpeningForWritingTouchesNoFile)
{
    const std::string path = scratch.file("kept.tif");
    std::ofstream(path) << "kept";
    NimbetFile* file = nimbetOpenFile(path.c_str(), NIMBET_WRITE, nullptr, nullptr);
    ASSERT_NE(file, nullptr);
    nimbetCloseFile(file);
    const auto kept = readBytes(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept");

    EXPECT_EQ(nimbetOpenFile(scratch.file("no/such/folder.tif").c_str(), NIMBET_WRITE, nullptr, nullptr), nullptr);
    EXPECT_EQ(nimbetGetErrCode(), ER_CREATE);
    EXPECT_EQ(nimbetOpenFile(scratch.path().c_str(), NIMBET_WRITE, nullptr, nullptr), nullptr) << "a folder";

    const std::string image = scratch.file("image.tif");
    saveFixture(image, makeImage(2, 2, 8, {}, {}), imagekit::format::Tiff);
    NimbetFile* reading = nimbetOpenFile(image.c_str(), NIMBET_READ, nullptr, nullptr);
    ASSERT_NE(reading, nullptr);
    tagImgImport methods = Producer::methods();
    EXPECT_EQ(nimbetWriteImage(reading, &methods), 0);
    EXPECT_EQ(nimbetGetErrCode(), ER_WRITE);
    nimbetCloseFile(reading);
    EXPECT_EQ(nimbetWriteImage(nullptr, &methods), 0);
    EXPECT_EQ(nimbetGetErrCode(), ER_WRITE);
    EXPECT_EQ(Producer::negotiates, 0);
}

TEST_F(WriteTest, FormatZeroTakesTheFormatTheExtensionNames)
{
    const struct {
        const char* name;
        std::vector<uint8_t> magic;
    } cases[] = {
        {"a.bmp", {'B', 'M'}},
        {"b.TIF", {'I', 'I', 42, 0}},
        {"c.raw", {'I', 'I', 42, 0}},
        {"d.pcx", {0x0A}},
    };
    for (const auto& c : cases) {
        SetUp();
        Producer::offerImage(4, 2, 1, 8);
        Producer::offer.convFlags = CONV_LINEORDER_TAKE;
        Producer::data.assign(8, 3);
        const std::string path = scratch.file(c.name);
        ASSERT_EQ(write(path, 0), 1) << c.name;
        const auto bytes = readBytes(path);
        ASSERT_GE(bytes.size(), c.magic.size()) << c.name;
        EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin())) << c.name;
    }

    SetUp();
    Producer::offerImage(4, 2, 1, 8);
    Producer::data.assign(8, 3);
    EXPECT_EQ(write(scratch.file("e.unknown"), 0), 0);
    EXPECT_EQ(nimbetGetErrCode(), ER_WRITE);
    EXPECT_FALSE(console.empty());
}

} // namespace
