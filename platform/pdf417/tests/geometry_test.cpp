// The bitmap's shape: module and row sizes in device pixels, the quiet zone,
// the 16 x 30 symbol and how it grows, and the DIB header and colour table.

#include "coder_harness.h"

#include "engine_testing/scratch_dir.h"
#include "win/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace pdf417_testing;

// Start pattern 17, left and right row indicators 17 each, stop pattern 18.
constexpr int kOverheadModules = 69;
constexpr int kQuietModules = 2;
constexpr int kStartBarModules = 8;

int SymbolModulesWide(int columns)
{
    return 17 * columns + kOverheadModules;
}

std::vector<uint8_t> Filler(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(0xC0 + (i * 7) % 64);  // Cyrillic letters: byte compaction
    return bytes;
}

class Pdf417Geometry : public ::testing::Test {
protected:
    std::string WritePayload(const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir_.file("payload.bin");
        engine_testing::writeBytes(path, bytes);
        return path;
    }

    engine_testing::ScratchDir dir_;
};

struct ModuleCase {
    int32_t moduleWidth;
    int32_t moduleHeight;
    int rowHeight;  // expected
};

void PrintTo(const ModuleCase& c, std::ostream* os)
{
    *os << "module " << c.moduleWidth << " x " << c.moduleHeight;
}

class Pdf417Modules : public Pdf417Geometry, public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(Pdf417Modules, EveryModuleAndRowHasItsPixelSize)
{
    const ModuleCase& c = GetParam();
    Record record{WritePayload({'A', 'B', '|', 0xC0, '|'})};
    record.moduleWidth = c.moduleWidth;
    record.moduleHeight = c.moduleHeight;
    CoderResult run = RunCoder(record);
    ASSERT_EQ(run.result, 1);
    const GreyImage image = ToGrey(*run.dib);

    const int quiet = kQuietModules * c.moduleWidth;
    EXPECT_EQ(image.width, (SymbolModulesWide(PDF417_COLUMNS) + 2 * kQuietModules) * c.moduleWidth);
    EXPECT_EQ(image.height, PDF417_ROWS * c.rowHeight + 2 * quiet);

    // The start pattern's first bar: 8 modules wide after the quiet zone, and
    // one unbroken bar through every row.
    const int middleOfFirstRow = quiet + c.rowHeight / 2;
    EXPECT_EQ(image.runRight(0, middleOfFirstRow), quiet);
    EXPECT_TRUE(image.dark(quiet, middleOfFirstRow));
    EXPECT_EQ(image.runRight(quiet, middleOfFirstRow), kStartBarModules * c.moduleWidth);
    EXPECT_EQ(image.runDown(quiet, 0), quiet);
    EXPECT_EQ(image.runDown(quiet, quiet), PDF417_ROWS * c.rowHeight);

    // Inside the symbol every run of one colour is whole modules across and
    // whole rows down, and single modules and single rows occur.
    std::set<int> across, down;
    for (int y = quiet + c.rowHeight / 2; y < image.height - quiet; y += c.rowHeight) {
        for (int x = quiet; x < image.width - quiet;) {
            const int run = std::min(image.runRight(x, y), image.width - quiet - x);
            across.insert(run);
            x += run;
        }
    }
    for (int x = quiet; x < image.width - quiet; x += c.moduleWidth) {
        for (int y = quiet; y < image.height - quiet;) {
            const int run = std::min(image.runDown(x, y), image.height - quiet - y);
            down.insert(run);
            y += run;
        }
    }
    for (int run : across)
        EXPECT_EQ(run % c.moduleWidth, 0) << "a run of " << run << " pixels across";
    for (int run : down)
        EXPECT_EQ(run % c.rowHeight, 0) << "a run of " << run << " pixels down";
    EXPECT_TRUE(across.count(c.moduleWidth));
    EXPECT_TRUE(down.count(c.rowHeight));

    const ZXing::Result decoded = Decode(image);
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(DecodedBytes(decoded), (std::vector<uint8_t>{'A', 'B', '|', 0xC0, '|'}));
}

INSTANTIATE_TEST_SUITE_P(ModuleSizes, Pdf417Modules,
                         ::testing::Values(ModuleCase{6, 6, 18},    // 300 dpi: rows of three modules
                                           ModuleCase{12, 12, 36},  // 600 dpi
                                           ModuleCase{2, 10, 10},   // taller rows asked for
                                           ModuleCase{3, 4, 9}));   // never lower than 3 modules

TEST_F(Pdf417Geometry, HeaderAndColourTableArePinned)
{
    Record record{WritePayload({'x'})};
    record.yDpi = 600;
    CoderResult run = RunCoder(record);
    ASSERT_EQ(run.result, 1);

    // 345 x 6 = 2070 pixels wide, 30 rows x 18 + 2 x 12 = 564 high, lines of
    // 260 bytes; 300 and 600 dpi are 11811 and 23622 pixels per metre.
    const uint8_t expected[48] = {
        0x28, 0x00, 0x00, 0x00, 0x16, 0x08, 0x00, 0x00, 0x34, 0x02, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0xD0, 0x3C, 0x02, 0x00, 0x23, 0x2E, 0x00, 0x00, 0x46, 0x5C, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};
    ASSERT_EQ(std::memcmp(run.dib.get(), expected, sizeof expected), 0);

    // One locked movable block, exactly header, colour table and bits.
    HGLOBAL block = GlobalHandle(run.dib.get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
    ASSERT_EQ(GlobalSize(block), 48u + 260u * 564u);

    // The ten padding bits that end every line are white, like the quiet zone.
    const auto* bits = reinterpret_cast<const uint8_t*>(run.dib.get()) + 48;
    for (int line = 0; line < 564; ++line) {
        const uint8_t* end = bits + line * 260;
        ASSERT_EQ(end[258] & 0x03, 0x03) << "line " << line;
        ASSERT_EQ(end[259], 0xFF) << "line " << line;
    }
}

TEST_F(Pdf417Geometry, LargerPayloadGrowsRowsAndKeepsSixteenColumns)
{
    const std::vector<uint8_t> payload = Filler(600);
    CoderResult run = RunCoder(Record{WritePayload(payload)});
    ASSERT_EQ(run.result, 1);
    const GreyImage image = ToGrey(*run.dib);

    EXPECT_EQ(image.width, (SymbolModulesWide(PDF417_COLUMNS) + 2 * kQuietModules) * 6);
    const int rows = (image.height - 2 * kQuietModules * 6) / 18;
    EXPECT_GT(rows, PDF417_ROWS);
    EXPECT_LE(rows, 90);
    const ZXing::Result decoded = Decode(image);
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(DecodedBytes(decoded), payload);
}

TEST_F(Pdf417Geometry, PayloadBeyondTheColumnsGetsTheShapeZintChooses)
{
    // One column holds at most 90 codewords: 400 bytes need more.
    const std::vector<uint8_t> payload = Filler(400);
    Record record{WritePayload(payload)};
    record.columns = 1;
    CoderResult run = RunCoder(record);
    ASSERT_EQ(run.result, 1);
    const GreyImage image = ToGrey(*run.dib);

    EXPECT_GT(image.width, (SymbolModulesWide(1) + 2 * kQuietModules) * 6);
    const ZXing::Result decoded = Decode(image);
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(DecodedBytes(decoded), payload);
}

TEST_F(Pdf417Geometry, LowerLevelCarriesWhatLevelSixCannot)
{
    const std::vector<uint8_t> payload = Filler(1000);
    Record record{WritePayload(payload)};
    ASSERT_EQ(RunCoder(record).result, 0);

    record.securityLevel = 2;
    CoderResult run = RunCoder(record);
    ASSERT_EQ(run.result, 1);
    const ZXing::Result decoded = Decode(ToGrey(*run.dib));
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(DecodedBytes(decoded), payload);
    EXPECT_EQ(decoded.ecLevel(), "2");
}

} // namespace
