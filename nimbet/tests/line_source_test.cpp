#include "line_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scripted_sides.h"
#include "state.h"

namespace {

using namespace nimbet_testing;
using nimbet::LineSource;
using nimbet::Peer;
using nimbet::TransferState;
using ::testing::ElementsAre;

class LineSourceTest : public NimbetTest {
protected:
    std::vector<uint8_t> line = std::vector<uint8_t>(8, 0xEE);
    MemPool buffer;
};

TEST_F(LineSourceTest, InversionTurnsEveryByteTakenAndPaddingStaysZero)
{
    Producer::data = {0x00, 0xFF, 0x0F, 0xA5, 0x01, 0x80};
    Peer producer(Producer::methods());
    ASSERT_TRUE(nimbet::takeBlock(buffer, 4));
    LineSource source(producer, buffer, 3, true);
    ASSERT_TRUE(source.row(0, line));
    EXPECT_THAT(line, ElementsAre(0xFF, 0x00, 0xF0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(source.row(1, line));
    EXPECT_THAT(line, ElementsAre(0x5A, 0xFE, 0x7F, 0, 0, 0, 0, 0)) << "completed across a refill";
    EXPECT_FALSE(source.row(2, line));
    EXPECT_EQ(source.state(), TransferState::Stopped);
}

TEST_F(LineSourceTest, AProducerClaimingMoreThanAskedFails)
{
    Producer::data.assign(16, 1);
    Producer::pieceLimit = 0;
    struct Liar {
        static int32_t transfer(void*, int32_t length) { return length + 1; }
    };
    tagImgImport methods = Producer::methods();
    methods.transfer = Liar::transfer;
    Peer producer(methods);
    LineSource source(producer, buffer, 4, false);
    EXPECT_FALSE(source.row(0, line));
    EXPECT_EQ(source.state(), TransferState::Failed);
}

TEST_F(LineSourceTest, ALineLongerThanTheKitsRowFails)
{
    Producer::data.assign(16, 1);
    Peer producer(Producer::methods());
    LineSource source(producer, buffer, 12, false);
    EXPECT_FALSE(source.row(0, line));
    EXPECT_EQ(source.state(), TransferState::Failed);
    EXPECT_EQ(Producer::transfers, 0);
}

} // namespace
