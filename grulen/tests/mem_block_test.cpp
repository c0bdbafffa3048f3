#include "grulen/mem_block.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "grulen/global_memory.h"
#include "reports.h"

namespace {

using Bytes = std::vector<unsigned char>;
using grulen_testing::GrulenTest;
using grulen_testing::Reports;

class MemBlock : public GrulenTest {};

TEST_F(MemBlock, MaskedCopyTakesOnlyTheMaskedBits)
{
    Bytes dst = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    const Bytes src = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x01, 0x02};
    UCopyBytesMasked(dst.data(), src.data(), 4, 2, 0x0F);
    EXPECT_EQ(dst, (Bytes{0xFA, 0xF0, 0xFC, 0xF0, 0xFE, 0xF0, 0xF1, 0xF0}));
}

TEST_F(MemBlock, OverlappingCopiesMoveLikeMemmove)
{
    Bytes bytes = {0x01, 0x02, 0x03, 0x04};
    UCopyBytesMasked(bytes.data() + 1, bytes.data(), 3, 1, 0xFF);
    EXPECT_EQ(bytes, (Bytes{0x01, 0x01, 0x02, 0x03}));

    bytes = {0x01, 0x02, 0x03, 0x04};
    UCopyBytesMasked(bytes.data(), bytes.data() + 1, 3, 1, 0xFF);
    EXPECT_EQ(bytes, (Bytes{0x02, 0x03, 0x04, 0x04}));
}

TEST_F(MemBlock, NothingHappensForAnEmptyCopy)
{
    Bytes dst = {1, 2, 3}, src = {7, 8, 9};
    UCopyBytesMasked(dst.data(), src.data(), 0, 1, 0xFF);
    UCopyBytesMasked(dst.data(), src.data(), 3, 1, 0x00);
    UCopyBytesMasked(dst.data(), dst.data(), 3, 1, 0xFF);
    EXPECT_EQ(dst, (Bytes{1, 2, 3}));
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(MemBlock, BadArgumentsAreReportedAndCopyNothing)
{
    Bytes dst = {1, 2, 3}, src = {7, 8, 9};
    UCopyBytesMasked(nullptr, src.data(), 3, 1, 0xFF);
    UCopyBytesMasked(dst.data(), nullptr, 3, 1, 0xFF);
    UCopyBytesMasked(dst.data(), src.data(), 3, 0, 0xFF);
    EXPECT_EQ(Reports::asserts, (std::vector<std::string>{"dst != NULL", "src != NULL", "step != 0"}));
    EXPECT_EQ(dst, (Bytes{1, 2, 3}));
}

// Every element reads the source as it was before the copy began, whatever
// the overlap, step or direction; the model below says exactly that.
TEST_F(MemBlock, StridedCopiesAgreeWithASnapshotModel)
{
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 5000; ++trial) {
        Bytes memory(96);
        for (auto& b : memory)
            b = static_cast<unsigned char>(random());
        const int step = int(random() % 9) - 4;
        if (step == 0)
            continue;
        const uint32_t count = random() % 17 + 1;
        const int span = std::abs(step) * int(count - 1);
        // Start offsets that keep every element inside the buffer.
        auto start = [&] { return (step > 0 ? 0 : span) + int(random() % (96 - span)); };
        const int dstAt = start(), srcAt = start();
        const auto mask = static_cast<unsigned char>(random() % 3 == 0 ? 0xFF : random());

        Bytes expected = memory;
        if (mask != 0 && dstAt != srcAt)
            for (uint32_t k = 0; k < count; ++k) {
                const int d = dstAt + int(k) * step, s = srcAt + int(k) * step;
                expected[d] = static_cast<unsigned char>((memory[d] & ~mask) | (memory[s] & mask));
            }
        UCopyBytesMasked(memory.data() + dstAt, memory.data() + srcAt, count, short(step), mask);
        ASSERT_EQ(memory, expected) << "trial " << trial << " step " << step << " count " << count << " dst "
                                    << dstAt << " src " << srcAt << " mask " << int(mask);
    }
}

TEST_F(MemBlock, CopyMemBlockCopiesAndReturnsTheDestination)
{
    Bytes bytes = {1, 2, 3, 4, 5, 0, 0};
    EXPECT_EQ(UcopyMemBlock(bytes.data() + 2, bytes.data(), 5), bytes.data() + 2);
    EXPECT_EQ(bytes, (Bytes{1, 2, 1, 2, 3, 4, 5}));
}

TEST_F(MemBlock, ShrinkKeepsTheLeadingBytes)
{
    auto* p = static_cast<unsigned char*>(__grulenAllocPtr(64));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i)
        p[i] = static_cast<unsigned char>(i);
    auto* q = static_cast<unsigned char*>(UshrinkMemBlock(p, 16));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(GlobalSize(GlobalHandle(q)), 16u);
    EXPECT_EQ(q[15], 15);
    EXPECT_EQ(__grulenFreePtr(q), 0);

    EXPECT_EQ(UshrinkMemBlock(nullptr, 16), nullptr);
    EXPECT_EQ(Reports::asserts, std::vector<std::string>{"p != NULL"});
}

} // namespace
