#include "grulen/bin_doc.h"

#include <gtest/gtest.h>

#include <string>

#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"
#include "reports.h"

namespace {

using Bytes = std::vector<unsigned char>;
using engine_testing::ScratchDir;
using grulen_testing::GrulenTest;
using grulen_testing::Reports;

class BinDocTest : public GrulenTest {
protected:
    ScratchDir scratch;
};

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes text(const std::string& s, std::size_t padTo)
{
    Bytes out(s.begin(), s.end());
    out.resize(padTo, 0);
    return out;
}

TEST_F(BinDocTest, TheDefaultHeaderIsWrittenAs32Bytes)
{
    const std::string path = scratch.file("doc.bin");
    {
        BinFile f(path.c_str(), OP_WRITE);
        EXPECT_EQ(BinDoc().Write(f), 1);
    }
    const Bytes expected = concat({text("Grulen Document", 16), {0x01, 0x00, 0x49, 0x49}, text("Rus Win", 12)});
    EXPECT_EQ(engine_testing::readBytes(path), expected);
}

TEST_F(BinDocTest, FullLengthTextsHaveNoTerminator)
{
    const std::string path = scratch.file("full.bin");
    {
        BinFile f(path.c_str(), OP_WRITE);
        BinDoc doc("ABCDEFGHIJKLMNOP", 0x0203, 0x4D4D, "123456789012");
        EXPECT_EQ(doc.Write(f), 1);
    }
    const Bytes expected = concat({text("ABCDEFGHIJKLMNOP", 16), {0x03, 0x02, 0x4D, 0x4D}, text("123456789012", 12)});
    EXPECT_EQ(engine_testing::readBytes(path), expected);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(BinDocTest, TooLongTextsKeepWhatFitsAndAreReported)
{
    BinDoc doc;
    EXPECT_EQ(doc.SetType("ABCDEFGHIJKLMNOPQ"), 0);
    EXPECT_EQ(std::string(doc.Header().type, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(doc.SetCodePage("1234567890123"), 0);
    EXPECT_EQ(std::string(doc.Header().codePage, 12), "123456789012");
    EXPECT_EQ(Reports::asserts, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(doc.SetType("short"), 1);
    EXPECT_EQ(std::string(doc.Header().type, 16), std::string("short") + std::string(11, '\0'));
}

// An independent writer (Python's struct) makes the header the reader must take.
TEST_F(BinDocTest, ReadsAHeaderWrittenElsewhere)
{
    const std::string path = scratch.file("python.bin");
    ASSERT_TRUE(engine_testing::wrote(
        engine_testing::runPython({"-c",
                                   "import struct,sys; open(sys.argv[1],'wb').write("
                                   "struct.pack('<16sHH12s', b'Pack Index', 7, 0x4D4D, b'Rus Dos') + b'tail')",
                                   path}),
        {path}));
    BinFile f(path.c_str(), OP_READ);
    BinDoc doc;
    ASSERT_EQ(doc.Read(f), 1);
    const tagBinDocHeader& h = doc.Header();
    EXPECT_EQ(std::string(h.type), "Pack Index");
    EXPECT_EQ(Word16(h.version), 7);
    EXPECT_EQ(Word16(h.byteOrder), 0x4D4D);
    EXPECT_EQ(std::string(h.codePage), "Rus Dos");
    EXPECT_EQ(f.Tell(), 32);
}

TEST_F(BinDocTest, AShortHeaderFailsAndChangesNothing)
{
    for (std::size_t size : {8u, 17u, 25u}) {
        SCOPED_TRACE(size);
        const std::string path = scratch.file("short.bin");
        engine_testing::writeBytes(path, Bytes(size, 'z'));
        BinFile f(path.c_str(), OP_READ);
        BinDoc doc;
        Reports::clear();
        EXPECT_EQ(doc.Read(f), 0);
        EXPECT_EQ(Reports::asserts, std::vector<std::string>{"0"});
        EXPECT_EQ(GrulenObject::GetError(), ER_READ);
        EXPECT_EQ(std::string(doc.Header().type), "Grulen Document");
        EXPECT_EQ(std::string(doc.Header().codePage), "Rus Win");
    }
}

TEST_F(BinDocTest, APendingCodeStopsTheTransfer)
{
    const std::string path = scratch.file("pending.bin");
    BinFile f(path.c_str(), OP_WRITE);
    GrulenObject::SetError(ER_OPEN);
    BinDoc doc;
    EXPECT_EQ(doc.Write(f), 0);
    EXPECT_EQ(Reports::asserts, std::vector<std::string>{"0"});
    EXPECT_EQ(GrulenObject::GetError(), ER_OPEN);
    EXPECT_EQ(f.FileLength(), 0);
}

} // namespace
