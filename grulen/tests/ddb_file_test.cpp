// Device-dependent bitmap files: the 16-byte header and rows, bitmaps made
// back from them, and headers that must be refused before anything is read.

#include "grulen/ddb_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_testing/scratch_dir.h"
#include "pool_files.h"
#include "refusing_blocks.h"
#include "reports.h"

namespace {

using engine_testing::readBytes;
using engine_testing::ScratchDir;
using engine_testing::writeBytes;
using grulen_testing::Bytes;
using grulen_testing::GrulenTest;
using grulen_testing::RefusingBlocks;
using grulen_testing::Reports;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

HBITMAP bitmapOf(LONG width, LONG height, LONG widthBytes, WORD bits, const Bytes& rows)
{
    const BITMAP bm{0, width, height, widthBytes, 1, bits, const_cast<unsigned char*>(rows.data())};
    return CreateBitmapIndirect(&bm);
}

struct Made {
    BITMAP info{};
    Bytes rows;
};

Made contentsOf(HBITMAP bmp)
{
    Made m;
    EXPECT_EQ(GetObject(bmp, sizeof m.info, &m.info), int(sizeof m.info));
    m.rows.resize(std::size_t(m.info.bmHeight) * m.info.bmWidthBytes);
    EXPECT_EQ(GetBitmapBits(bmp, LONG(m.rows.size()), m.rows.data()), LONG(m.rows.size()));
    return m;
}

Bytes header(uint16_t width, uint16_t height, uint16_t widthBytes, uint8_t planes, uint8_t bits)
{
    return {2, 0x80, 0, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
            uint8_t(widthBytes), uint8_t(widthBytes >> 8), planes, bits, 0, 0, 0, 0};
}

class DdbFileTest : public GrulenTest {
protected:
    ScratchDir scratch;
};

TEST_F(DdbFileTest, MonochromeBitmapIsTwentyBytesAndReadsBack)
{
    const Bytes rows{0xF0, 0x0F, 0xAA, 0x55};
    HBITMAP bmp = bitmapOf(16, 2, 2, 1, rows);
    ASSERT_NE(bmp, nullptr);
    const std::string path = scratch.file("mono.ddb");
    ASSERT_EQ(WriteDDB(bmp, path.c_str()), 1);
    EXPECT_EQ(readBytes(path), grulen_testing::concat({header(16, 2, 2, 1, 1), rows}));

    HBITMAP back = ReadDDB(path.c_str());
    ASSERT_NE(back, nullptr);
    const Made m = contentsOf(back);
    EXPECT_EQ(m.info.bmWidth, 16);
    EXPECT_EQ(m.info.bmHeight, 2);
    EXPECT_EQ(m.info.bmWidthBytes, 2);
    EXPECT_EQ(m.info.bmPlanes, 1);
    EXPECT_EQ(m.info.bmBitsPixel, 1);
    EXPECT_EQ(m.rows, rows);
    EXPECT_TRUE(DeleteObject(back));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(DdbFileTest, BitmapsOneAfterAnotherInOneFile)
{
    Bytes grey(6 * 3), colour(12 * 2);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(i * 11);
    for (std::size_t i = 0; i < colour.size(); ++i)
        colour[i] = uint8_t(255 - i);
    HBITMAP a = bitmapOf(5, 3, 6, 8, grey), b = bitmapOf(4, 2, 12, 24, colour);
    const std::string path = scratch.file("two.ddb");
    {
        BinFile f(path.c_str(), OP_WRITE);
        f << uint32_t(0xDEADBEEF);
        ASSERT_EQ(WriteDDB(a, f), 1);
        ASSERT_EQ(WriteDDB(b, f), 1);
        ASSERT_EQ(WriteDDB(nullptr, f), 1);
    }
    EXPECT_EQ(readBytes(path).size(), 4 + 16 + grey.size() + 16 + colour.size() + 16);

    BinFile f(path.c_str(), OP_READ);
    ASSERT_EQ(f.lSeek(4, 0), 4);
    HBITMAP ra = ReadDDB(f), rb = ReadDDB(f);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(contentsOf(ra).rows, grey);
    EXPECT_EQ(contentsOf(rb).rows, colour);
    EXPECT_EQ(contentsOf(rb).info.bmBitsPixel, 24);
    EXPECT_EQ(ReadDDB(f), nullptr) << "the empty bitmap's header makes no bitmap";
    EXPECT_EQ(GrulenObject::GetError(), ER_STRUCTURE);
    for (HBITMAP h : {a, b, ra, rb})
        DeleteObject(h);
}

TEST_F(DdbFileTest, HeadersThatMakeNoBitmapAreRefusedBeforeAllocating)
{
    struct Case {
        const char* what;
        Bytes file;
    };
    const Bytes row4(4, 0x5A);
    Bytes signature3 = header(16, 2, 2, 1, 1);
    signature3[0] = 3;
    const Case cases[] = {
        {"signature", grulen_testing::concat({signature3, row4})},
        {"no rows", header(16, 0, 2, 1, 1)},
        {"no bytes per row", header(16, 2, 0, 1, 1)},
        {"odd bytes per row", grulen_testing::concat({header(8, 4, 1, 1, 1), row4})},
        {"rows too short for the width", grulen_testing::concat({header(17, 2, 2, 1, 1), row4})},
        {"two planes", grulen_testing::concat({header(16, 2, 2, 2, 1), row4})},
        {"three bits", grulen_testing::concat({header(4, 2, 2, 1, 3), row4})},
        {"rows beyond the file", grulen_testing::concat({header(16, 3, 2, 1, 1), row4})},
        {"huge claim", grulen_testing::concat({header(65535, 65535, 65534, 1, 8), row4})},
    };
    for (const Case& c : cases) {
        const std::string path = scratch.file("bad.ddb");
        writeBytes(path, c.file);
        RefusingBlocks counting(-1);
        Reports::clear();
        EXPECT_EQ(ReadDDB(path.c_str()), nullptr) << c.what;
        EXPECT_EQ(GrulenObject::GetError(), ER_STRUCTURE) << c.what;
        EXPECT_EQ(RefusingBlocks::asked(), 0) << c.what;
        // Only the file object's report of the code it dies with.
        EXPECT_THAT(Reports::asserts, ElementsAre("isOk()")) << c.what;
    }

    writeBytes(scratch.file("short.ddb"), Bytes{2, 0x80, 1});
    EXPECT_EQ(ReadDDB(scratch.file("short.ddb").c_str()), nullptr);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
}

TEST_F(DdbFileTest, WritingReplacesAFileOnlyWhenComplete)
{
    const std::string path = scratch.file("keep.ddb");
    writeBytes(path, Bytes{'o', 'l', 'd'});
    EXPECT_EQ(WriteDDB(nullptr, path.c_str()), 0);
    HBITMAP bmp = bitmapOf(16, 2, 2, 1, Bytes{1, 2, 3, 4});
    {
        RefusingBlocks refuse;
        EXPECT_EQ(WriteDDB(bmp, path.c_str()), 0) << "no room for the rows";
    }
    HBITMAP dead = bitmapOf(16, 1, 2, 1, Bytes{1, 2});
    DeleteObject(dead);
    EXPECT_EQ(WriteDDB(dead, path.c_str()), 0);
    EXPECT_EQ(readBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0", "0"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1) << "no temporary left";

    EXPECT_EQ(WriteDDB(bmp, path.c_str()), 1);
    EXPECT_EQ(readBytes(path).size(), 20u);
    DeleteObject(bmp);

    BinFile closed;
    Reports::clear();
    EXPECT_EQ(WriteDDB(nullptr, closed), 0);
    EXPECT_EQ(ReadDDB(closed), nullptr);
    EXPECT_THAT(Reports::asserts, ElementsAre("0"));
}

TEST_F(DdbFileTest, AMissingFileReadsAsNull)
{
    {
        EXPECT_EQ(ReadDDB(scratch.file("none.ddb").c_str()), nullptr);
    }
    EXPECT_EQ(GrulenObject::GetError(), ER_OPEN);
}

} // namespace
