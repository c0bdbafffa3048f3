// Creating and freeing bitmaps: the block byte for byte, the sizes that must
// be refused, and what DibFree accepts.

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "win/global_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace ostrel_testing;

const uint8_t* Bytes(const DibInfo* dib) { return reinterpret_cast<const uint8_t*>(dib); }

// Reads by byte offset rather than through a member, so the test pins where each field is stored
// and not just what the struct declares. The memcpy avoids an aliased or misaligned read.
uint32_t U32(const DibInfo* dib, size_t at)
{
    uint32_t value;
    std::memcpy(&value, Bytes(dib) + at, 4);
    return value;
}

uint16_t U16(const DibInfo* dib, size_t at)
{
    uint16_t value;
    std::memcpy(&value, Bytes(dib) + at, 2);
    return value;
}

TEST(DibCreate, LaysOutHeaderPaletteAndZeroedBitsByteForByte)
{
    struct Case {
        int width, height, bits;
        uint32_t lineBytes, paletteBytes;
    };
    // Line bytes are the row's bits rounded up to a multiple of 4 bytes: 33 pixels of 1 bit need 5
    // bytes and take 8, 5 pixels of 24 bits need 15 and take 16. Palette bytes are 4 per entry, so
    // 2 entries give 8 and 256 give 1024.
    const Case cases[] = {
        {1, 3, 1, 4, 8},      {1, -3, 1, 4, 8},     {33, 2, 1, 8, 8},   {5, -2, 8, 8, 1024},
        {4, 2, 8, 4, 1024},   {5, 2, 24, 16, 0},    {1, -1, 24, 4, 0},  {3, -1, 32, 12, 0},
        {2, 4, 32, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bits);
        DibInfo* dib = DibCreate(c.width, c.height, 11811, 3937, c.bits);
        ASSERT_NE(dib, nullptr);
        const uint32_t rows = static_cast<uint32_t>(std::abs(c.height));
        // For 5 x -2 at 8 bits this is 40 + 1024 + 8 * 2 = 1080. The size must match exactly, so a
        // block with spare bytes at its end fails too.
        const uint64_t block = 40 + c.paletteBytes + uint64_t{c.lineBytes} * rows;
        EXPECT_EQ(GlobalSize(GlobalHandle(dib)), block);

        EXPECT_EQ(U32(dib, 0), 40u);
        EXPECT_EQ(static_cast<int32_t>(U32(dib, 4)), c.width);
        EXPECT_EQ(static_cast<int32_t>(U32(dib, 8)), c.height);
        EXPECT_EQ(U16(dib, 12), 1);
        EXPECT_EQ(U16(dib, 14), c.bits);
        EXPECT_EQ(U32(dib, 16), 0u);
        EXPECT_EQ(U32(dib, 20), c.lineBytes * rows);
        EXPECT_EQ(U32(dib, 24), 11811u);
        EXPECT_EQ(U32(dib, 28), 3937u);
        // The colour counts are filled in only for 1 bit. At 8 bits they stay 0 although 256
        // entries follow the header; in a DIB header 0 stands for the full palette of the depth.
        EXPECT_EQ(U32(dib, 32), c.bits == 1 ? 2u : 0u);
        EXPECT_EQ(U32(dib, 36), c.bits == 1 ? 2u : 0u);

        // Stays empty at 24 and 32 bits, where the comparison below then covers zero bytes.
        std::vector<uint8_t> palette;
        if (c.bits == 1)
            palette = {0, 0, 0, 0, 255, 255, 255, 0};
        for (int i = 0; c.bits == 8 && i < 256; ++i)
            palette.insert(palette.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
        EXPECT_EQ(std::vector<uint8_t>(Bytes(dib) + 40, Bytes(dib) + 40 + c.paletteBytes), palette);
        const uint8_t* bits = Bytes(dib) + 40 + c.paletteBytes;
        // A vector built from a size alone holds zeros, so this demands that each pixel and
        // padding byte up to the end of the block is 0.
        EXPECT_EQ(std::vector<uint8_t>(bits, Bytes(dib) + block), std::vector<uint8_t>(block - 40 - c.paletteBytes));

        // The accessors read the same layout.
        EXPECT_EQ(dib->Width(), c.width);
        // Height() gives the number of rows without the sign; the row order shows only in
        // biHeight, checked above.
        EXPECT_EQ(dib->Height(), static_cast<int32_t>(rows));
        EXPECT_EQ(dib->BitsPerPixel(), c.bits);
        EXPECT_EQ(static_cast<uint32_t>(dib->BytesPerLine()), c.lineBytes);
        EXPECT_EQ(static_cast<uint32_t>(dib->PaletteEntries()) * 4, c.paletteBytes);
        EXPECT_EQ(dib->Bits(), bits);
        EXPECT_EQ(dib->XPelsPerMeter(), 11811);
        EXPECT_EQ(dib->YPelsPerMeter(), 3937);
        EXPECT_TRUE(DibFree(dib));
    }
}

TEST(DibCreate, RefusesDepthsAndSizesItCannotHold)
{
    struct Case {
        const char* why;
        int width, height, bits;
    };
    // Limits are met from both sides of the product. 46341 pixels of 8 bits take 46344 bytes a
    // line, and 46344 * 46341 = 2147627304, just over 2147483647. INT32_MIN has no positive
    // counterpart in 32 bits, so its row count cannot be formed by plain negation.
    const Case cases[] = {
        {"0 bits", 4, 4, 0},
        {"4 bits", 4, 4, 4},
        {"16 bits", 4, 4, 16},
        {"width 0", 0, 4, 8},
        {"negative width", -5, 4, 8},
        {"height 0", 4, 0, 8},
        {"height INT32_MIN", 4, INT32_MIN, 8},
        // Line bytes x rows is exactly 2^32: 0 when multiplied in 32 bits.
        {"2^32 pixel bytes", 65536, 65536, 8},
        {"2^32 pixel bytes, top-down", 65536, -65536, 8},
        {"pixel bytes just past INT32_MAX", 46341, 46341, 8},
        {"line bytes past INT32_MAX", INT32_MAX, 1, 32},
        {"rows past INT32_MAX bytes", 1, INT32_MAX, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DibCreate(c.width, c.height, 0, 0, c.bits), nullptr) << c.why;
}

TEST(DibCreate, LikeAnotherKeepsSizeRowOrderAndResolution)
{
    DibInfo* like = DibCreate(7, -3, 100, 200, 1);
    ASSERT_NE(like, nullptr);
    // Depth 0 means the depth of the source bitmap, here 1.
    for (const int bits : {0, 1, 8, 24, 32}) {
        DibInfo* dib = DibCreate(like, bits);
        ASSERT_NE(dib, nullptr) << bits;
        EXPECT_EQ(dib->biWidth, 7);
        EXPECT_EQ(dib->biHeight, -3);
        EXPECT_EQ(dib->BitsPerPixel(), bits == 0 ? 1 : bits);
        EXPECT_EQ(dib->biXPelsPerMeter, 100);
        EXPECT_EQ(dib->biYPelsPerMeter, 200);
        // The palette follows the new depth, not the source's: the 1-bit source has 2 entries, its
        // 8-bit sibling 256.
        EXPECT_EQ(dib->PaletteEntries(), bits <= 1 ? 2 : bits == 8 ? 256 : 0);
        EXPECT_TRUE(DibFree(dib));
    }
    EXPECT_EQ(DibCreate(like, 16), nullptr);
    EXPECT_EQ(DibCreate(nullptr, 8), nullptr);
    EXPECT_EQ(DibCreate(nullptr, 0), nullptr);
    EXPECT_TRUE(DibFree(like));
}

TEST(DibFree, FreesWholeBitmapsOfAnyCreatorAndRefusesEverythingElse)
{
    // A null pointer counts as already freed and succeeds.
    DibInfo* none = nullptr;
    EXPECT_TRUE(DibFree(none));

    DibInfo* dib = DibCreate(9, 9, 0, 0, 24);
    ASSERT_NE(dib, nullptr);
    const HGLOBAL block = GlobalHandle(dib);
    // Points past the header, inside a live block but not at its start. The refusal must leave
    // both the pointer and the block alone: 9 pixels of 24 bits take 28 bytes a line, hence 28 * 9
    // below.
    DibInfo* inner = reinterpret_cast<DibInfo*>(reinterpret_cast<uint8_t*>(dib) + 40);
    DibInfo* kept = inner;
    EXPECT_FALSE(DibFree(kept));
    EXPECT_EQ(kept, inner);
    EXPECT_EQ(GlobalSize(block), 40u + 28 * 9);

    // A second copy of the address, needed because DibFree sets its argument to null on success.
    DibInfo* same = dib;
    EXPECT_TRUE(DibFree(dib));
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(GlobalSize(block), 0u); // gone
    // The pointer of a freed bitmap names no live block any more.
    EXPECT_FALSE(DibFree(same));
    EXPECT_NE(same, nullptr);

    // A locked, movable, zero-filled block written by another creator.
    DibInfo* other = MakeDib(30, -2, 1).release();
    // Taken before the call, since the pointer is null afterwards and could no longer lead to the
    // handle.
    const HGLOBAL otherBlock = GlobalHandle(other);
    EXPECT_EQ(GlobalFlags(otherBlock) & GMEM_LOCKCOUNT, 1u);
    EXPECT_TRUE(DibFree(other));
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(GlobalFlags(otherBlock), GMEM_INVALID_HANDLE);
}

} // namespace
