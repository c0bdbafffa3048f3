// Every failure returns 0, leaves no bitmap and says why on the console.

#include "coder_harness.h"

#include "engine_testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace pdf417_testing;

struct FailureCase {
    const char* name;
    std::function<void(Record&, const engine_testing::ScratchDir&)> spoil;
    const char* message;  // a part of the console line
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

void WriteFile(Record& record, const engine_testing::ScratchDir& dir, size_t size)
{
    record.dataPath = dir.file("payload.bin");
    engine_testing::writeBytes(record.dataPath, std::vector<uint8_t>(size, 0xE0));
}

class Pdf417Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Pdf417Failure, ReturnsZeroWithoutBitmapAndSaysWhy)
{
    engine_testing::ScratchDir dir;
    Record record;
    WriteFile(record, dir, 10);
    GetParam().spoil(record, dir);

    ConsoleRecorder console;
    CoderResult run = RunCoder(record);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.dib, nullptr);
    ASSERT_EQ(console.lines().size(), 1u);
    const std::string& line = console.lines().front();
    EXPECT_EQ(line.rfind("Pdf417_Coder: ", 0), 0u) << line;
    EXPECT_NE(line.find(GetParam().message), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Records, Pdf417Failure,
    ::testing::Values(
        FailureCase{"MissingFile", [](Record& r, auto& d) { r.dataPath = d.file("absent.txt"); },
                    "cannot open data file"},
        // A folder is refused at the open, as the Windows run time refuses it.
        FailureCase{"Folder", [](Record& r, auto& d) { r.dataPath = d.path().string(); }, "cannot open data file"},
        FailureCase{"EmptyFile", [](Record& r, auto& d) { WriteFile(r, d, 0); }, "data file is empty"},
        FailureCase{"EmptyPath", [](Record& r, auto&) { r.dataPath.clear(); }, "path is empty"},
        // Fits PDF417 at a low level, not at level 6.
        FailureCase{"TooLongForLevelSix", [](Record& r, auto& d) { WriteFile(r, d, 1000); },
                    "cannot encode 1000 bytes at error-correction level 6"},
        FailureCase{"BeyondAnyPdf417", [](Record& r, auto& d) { WriteFile(r, d, PDF417_MAX_PAYLOAD + 1); },
                    "more than a PDF417 symbol can carry"},
        FailureCase{"FarBeyondAnyPdf417", [](Record& r, auto& d) { WriteFile(r, d, 100000); },
                    "more than a PDF417 symbol can carry"},
        FailureCase{"ColumnsAbove30", [](Record& r, auto&) { r.columns = 31; }, "columns 31"},
        FailureCase{"NegativeColumns", [](Record& r, auto&) { r.columns = -1; }, "columns -1"},
        FailureCase{"RowsBelow3", [](Record& r, auto&) { r.rows = 2; }, "rows 2"},
        FailureCase{"RowsAbove90", [](Record& r, auto&) { r.rows = 91; }, "rows 91"},
        FailureCase{"LevelAbove8", [](Record& r, auto&) { r.securityLevel = 9; }, "level 9"},
        FailureCase{"NegativeLevel", [](Record& r, auto&) { r.securityLevel = -1; }, "level -1"},
        FailureCase{"ZeroModuleWidth", [](Record& r, auto&) { r.moduleWidth = 0; }, "module size 0 x 6"},
        FailureCase{"HugeModuleHeight", [](Record& r, auto&) { r.moduleHeight = 256; }, "module size 6 x 256"},
        FailureCase{"ZeroDpi", [](Record& r, auto&) { r.xDpi = 0; }, "resolution 0 x 300"},
        FailureCase{"NegativeDpi", [](Record& r, auto&) { r.yDpi = -300; }, "resolution 300 x -300"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(Pdf417FailureRecord, PathWithoutTerminatorIsRefusedUnread)
{
    engine_testing::ScratchDir dir;
    // 256 path bytes and not one zero: the record's integers follow at once.
    std::array<uint8_t, 552> record = RecordBytes(Record{});
    std::fill(record.begin(), record.begin() + 256, 'a');

    ConsoleRecorder console;
    CoderResult run = RunCoder(record);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.dib, nullptr);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.lines().front().find("no terminating zero within 256 bytes"), std::string::npos);
}

TEST(Pdf417FailureRecord, NullArgumentsFailWithoutTouchingMemory)
{
    ConsoleRecorder console;
    BITMAPINFOHEADER* dib = reinterpret_cast<BITMAPINFOHEADER*>(uintptr_t{1});
    EXPECT_EQ(Pdf417_Coder(nullptr, &dib), 0);
    EXPECT_EQ(dib, nullptr);
    const std::array<uint8_t, 552> record = RecordBytes(Record{"x"});
    EXPECT_EQ(Pdf417_Coder(reinterpret_cast<const tagPdf417CoderParm*>(record.data()), nullptr), 0);
    EXPECT_EQ(console.lines().size(), 2u);
}

} // namespace
