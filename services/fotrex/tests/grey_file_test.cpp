// Raw grey files: the layout byte for byte, both depths read back, and
// files that lie about their size or kind refused before anything is made.

#include <gmock/gmock.h>

#include "engine_testing/scratch_dir.h"
#include "fotrex_testing.h"

namespace {

using engine_testing::ScratchDir;
using fotrex_testing::Fill;
using fotrex_testing::FotrexTest;
using fotrex_testing::Values;

// The 32 bytes in front of the size fields: 16 for the document type, then the version from byte
// 16 on. The refusal test changes bytes 0 and 16 to get a wrong type and a wrong version.
std::vector<unsigned char> Header()
{
    std::vector<unsigned char> bytes = {'G', 'r', 'e', 'y', ' ', 'I', 'm', 'a', 'g', 'e', 0, 0, 0, 0, 0, 0,
                                        1,   0,   0x49, 0x49, 'R', 'u', 's', ' ', 'W', 'i', 'n', 0, 0, 0, 0, 0};
    return bytes;
}

std::vector<unsigned char> Concat(std::vector<unsigned char> a, const std::vector<unsigned char>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class GreyFileTest : public FotrexTest {
protected:
    // The BinFile is destroyed on return, so the tests compare the bytes only after the writer is
    // gone.
    int Write(TGrey2xx& image, const std::string& path)
    {
        BinFile file(path.c_str(), OP_WRITE);
        return image.write(file);
    }
    int Read(TGrey2xx& image, const std::string& path)
    {
        BinFile file(path.c_str(), OP_READ);
        return image.read(file);
    }
    // GoogleTest builds a new fixture for each test, so each test gets a ScratchDir object of its
    // own.
    ScratchDir scratch;
};

TEST_F(GreyFileTest, WritesHeaderSizeAndRows)
{
    TGrey2xx grey;
    Fill(grey, 3, 2, 8, {0, 128, 255, 10, 20, 30});
    grey.Pixels().xDpi = 200;
    grey.Pixels().yDpi = 100;
    const std::string path = scratch.file("grey.raw");
    ASSERT_EQ(Write(grey, path), 1);
    // After the header come five 16-bit fields, low byte first: width 3, height 2, 8 bits, 200 and
    // 100 dpi. The rows follow top first, with no padding between them.
    EXPECT_EQ(engine_testing::readBytes(path),
              Concat(Header(), {3, 0, 2, 0, 8, 0, 200, 0, 100, 0, 0, 128, 255, 10, 20, 30}));

    // A 1-bit row of 10 pixels takes 2 bytes; the 6 spare bits are written 0.
    TGrey2xx mono;
    Fill(mono, 10, 2, 1, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, /**/ 0, 0, 0, 0, 1, 1, 1, 1, 0, 1});
    const std::string monoPath = scratch.file("mono.raw");
    ASSERT_EQ(Write(mono, monoPath), 1);
    // The first row 10100101 11 packs to 0xA5, 0xC0 and the second, 00001111 01, to 0x0F, 0x40.
    // The resolution was not set, so its two fields are zero.
    EXPECT_EQ(engine_testing::readBytes(monoPath),
              Concat(Header(), {10, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0xA5, 0xC0, 0x0F, 0x40}));
}

TEST_F(GreyFileTest, RoundTripsBothDepths)
{
    // Rows of 13 pixels leave 3 spare bits at 1 bit, so a reader that ignored row ends would shift
    // the rows after the first. At 8 bits the 65 values all differ, since 37 is odd and i stays
    // below 256.
    for (const int bits : {8, 1}) {
        SCOPED_TRACE(bits);
        TGrey2xx image;
        std::vector<int> values;
        for (int i = 0; i < 13 * 5; ++i)
            values.push_back(bits == 8 ? (i * 37) % 256 : (i * 7) % 3 == 0);
        Fill(image, 13, 5, bits, values);
        // 300 does not fit in one byte, so both bytes of the field have to survive the trip.
        image.Pixels().xDpi = 300;
        image.Pixels().yDpi = 150;
        const std::string path = scratch.file("round.raw");
        ASSERT_EQ(Write(image, path), 1);

        TGrey2xx back;
        ASSERT_EQ(Read(back, path), 1);
        EXPECT_EQ(back.Bits(), bits);
        EXPECT_EQ(back.XDpi(), 300);
        EXPECT_EQ(back.YDpi(), 150);
        EXPECT_EQ(Values(back.Pixels()), values);
    }
}

TEST_F(GreyFileTest, RefusesFilesItCannotHoldAndKeepsTheImage)
{
    // Builds a file with a good header, the given size fields (40000 is stored as 0x40, 0x9C),
    // zero resolution and rowBytes bytes of pixels, which need not match the size claimed.
    const auto sized = [](int w, int h, int bits, size_t rowBytes) {
        std::vector<unsigned char> body = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), uint8_t(bits), 0,
                                           0, 0, 0, 0};
        body.resize(body.size() + rowBytes, 0x55);
        return Concat(Header(), body);
    };
    // A 2 x 2 image at 8 bits needs exactly these 4 bytes, so the one byte changed below is the
    // only reason to refuse the file.
    std::vector<unsigned char> otherType = sized(2, 2, 8, 4);
    otherType[0] = 'g';
    std::vector<unsigned char> otherVersion = sized(2, 2, 8, 4);
    otherVersion[16] = 2;
    std::vector<unsigned char> cut = Header();
    // 20 of the 32 header bytes: the type is complete, but the read runs out before the header
    // ends, which gives a read error and not a format error.
    cut.resize(20);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        short code;
    };
    // The claims are set against the bytes present: 4 x 4 at 8 bits needs 16 bytes and gets 15,
    // and 32767 x 32767 would need about 1 GB and gets 16 bytes.
    const Case cases[] = {
        {"another document type", otherType, ER_FORMAT},
        {"another version", otherVersion, ER_FORMAT},
        {"4 bits per pixel", sized(2, 2, 4, 2), ER_STRUCTURE},
        {"no width", sized(0, 2, 8, 0), ER_STRUCTURE},
        {"a side beyond 32767", sized(40000, 1, 8, 16), ER_STRUCTURE},
        {"rows missing", sized(4, 4, 8, 15), ER_STRUCTURE},
        {"the largest image claimed by a small file", sized(32767, 32767, 8, 16), ER_STRUCTURE},
        {"cut inside the header", cut, ER_READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.file("bad.raw");
        engine_testing::writeBytes(path, c.bytes);
        TGrey2xx image;
        // The image holds pixels before the read, so the last check can show that a refused file
        // leaves them as they were.
        Fill(image, 2, 1, 8, {7, 9});
        EXPECT_EQ(Read(image, path), 0);
        EXPECT_EQ(GrulenObject::GetError(), c.code);
        EXPECT_EQ(Values(image.Pixels()), (std::vector<int>{7, 9}));
    }
}

TEST_F(GreyFileTest, RefusesToWriteAnEmptyImage)
{
    // Never filled, so there are no rows to write and the call reports that the image is not
    // ready.
    TGrey2xx empty;
    EXPECT_EQ(Write(empty, scratch.file("empty.raw")), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_NOTREADY);
}

} // namespace
