/*
 * Checks the wrapper around the PDF417 encoder from its caller's side: the 1 or 0 it returns, and
 * what becomes of the bitmap. The record names a data file, so each test makes its own scratch
 * folder and either writes that file or leaves it missing to force a failure.
 */
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <engine_testing/scratch_dir.h>
#include <pdf417/pdf417.h>
#include <trelbis/bar_prn.h>
#include <win/global_memory.h>

#include "tests/engine_print_record.h"

namespace {

// The bitmap arrives locked, so its handle is looked up from the pointer and unlocked before it is
// freed.
void Release(DibInfo* dib)
{
    HGLOBAL block = GlobalHandle(dib);
    ASSERT_NE(block, nullptr);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST(BarPrnPdf417, HandsTheRecordToTheEncoderAndReturnsItsBitmap)
{
    engine_testing::ScratchDir dir;
    const std::string data = dir.file("tmp.txt");
    std::ofstream(data, std::ios::binary) << "1|2||";
    tagPdf417CoderParm parm = EnginePrintRecord(data);

    DibInfo* dib = nullptr;
    ASSERT_EQ(BAR_PRN_BuildPdf417_DIB(&parm, &dib), 1);
    ASSERT_NE(dib, nullptr);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biBitCount, 1);
    // 16 * 17 * 6 = 1632 pixels.
    EXPECT_GT(header->biWidth, 16 * 17 * 6); // at least the 16 data columns of 17 modules
    Release(dib);
}

TEST(BarPrnPdf417, AFailingEncoderGivesZeroAndNoBitmap)
{
    engine_testing::ScratchDir dir;
    tagPdf417CoderParm parm = EnginePrintRecord(dir.file("missing.txt"));
    DibInfo* dib = reinterpret_cast<DibInfo*>(&parm); // must be overwritten
    EXPECT_EQ(BAR_PRN_BuildPdf417_DIB(&parm, &dib), 0);
    EXPECT_EQ(dib, nullptr);
}

TEST(BarPrnPdf417, ANullOutPointerStillReportsTheEncodersResult)
{
    engine_testing::ScratchDir dir;
    const std::string data = dir.file("tmp.txt");
    std::ofstream(data, std::ios::binary) << "|";
    tagPdf417CoderParm parm = EnginePrintRecord(data);
    // With no out pointer the callee frees the bitmap, so there is nothing to release.
    EXPECT_EQ(BAR_PRN_BuildPdf417_DIB(&parm, nullptr), 1);
    EXPECT_EQ(BAR_PRN_BuildPdf417_DIB(nullptr, nullptr), 0);
}

} // namespace
