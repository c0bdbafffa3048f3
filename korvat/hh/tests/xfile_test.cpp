#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/scratch_dir.h>

#include "hh/xfile.h"
#include <engine_testing/report_recorder.h>

namespace {

using Bytes = std::vector<unsigned char>;

TEST(XFile, WritesAndReadsBackExactly)
{
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("data.bin");
    {
        XFile out(path.c_str(), 0x8301);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_EQ(out.GetMode(), 0x8301);
        EXPECT_EQ(XFileWriteLong(out, 0x11223344u), 1);
        EXPECT_EQ(XFileWriteLong(out, int32_t{-2}), 1);
        EXPECT_EQ(out.WriteExact("abc", 3), 1);
        EXPECT_EQ(out.Write("", 0), 0);
    } // the destructor closes
    EXPECT_EQ(engine_testing::readBytes(path),
              (Bytes{0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}));

    XFile in(path.c_str(), 0x8000);
    ASSERT_TRUE(in.IsOpen());
    EXPECT_EQ(in.FileLength(), 11);
    uint32_t value = 0;
    EXPECT_EQ(XFileReadLong(in, value), 1);
    EXPECT_EQ(value, 0x11223344u);
    EXPECT_EQ(in.Tell(), 4);
    EXPECT_EQ(in.SeekTo(8), 1);
    char text[4] = {};
    EXPECT_EQ(in.ReadExact(text, 4), 0) << "only three bytes remain";
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(in.SeekTo(-1), 0);
    EXPECT_EQ(in.Seek(-3, 2), 8);
    EXPECT_EQ(in.Read(text, 0), 0);
    EXPECT_EQ(in.Close(), 1);
    EXPECT_EQ(in.Close(), 1) << "closing a closed file";
    EXPECT_FALSE(in.IsOpen());
    EXPECT_EQ(in.SeekTo(0), 0);
}

TEST(XFile, FailuresSetTheLastError)
{
    engine_testing::ScratchDir scratch;
    XFile file(scratch.file("missing.bin").c_str(), 0x8000);
    EXPECT_TRUE(!file);
    EXPECT_EQ(file.GetHandle(), -1);
    EXPECT_EQ(file.GetError(), hh::ER_OPEN);

    char byte = 0;
    XFile closed;
    EXPECT_EQ(closed.Read(&byte, 1), -1);
    EXPECT_EQ(closed.GetError(), hh::ER_NOTREADY);
    EXPECT_EQ(closed.Write(&byte, 1), -1);
    EXPECT_EQ(closed.ReadExact(&byte, 1), 0);
    EXPECT_EQ(closed.WriteExact(&byte, 1), 0);
}

TEST(XFile, OpeningAnOpenFileIsRefusedAndReported)
{
    engine_testing::ScratchDir scratch;
    hh_testing::ReportRecorder recorder;
    const std::string first = scratch.file("first.bin"), second = scratch.file("second.bin");
    XFile file(first.c_str(), 0x8301);
    ASSERT_TRUE(file.IsOpen());
    const int handle = file.GetHandle();

    EXPECT_EQ(file.Open(second.c_str(), 0x8301), 0);
    EXPECT_EQ(recorder.expressions(), std::vector<std::string>{"hnd==-1"});
    EXPECT_EQ(recorder.assertions[0].file, "xfile.cpp");
    EXPECT_EQ(file.GetHandle(), handle) << "the first file stays open, not leaked";
    EXPECT_EQ(file.GetMode(), 0x8301);
    EXPECT_EQ(file.WriteExact("x", 1), 1);
    file.Close();
    EXPECT_EQ(engine_testing::readBytes(first), Bytes{'x'});
}

} // namespace
