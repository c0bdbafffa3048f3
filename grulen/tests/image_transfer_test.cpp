#include "grulen/image_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refusing_blocks.h"
#include "reports.h"

namespace {

using grulen_testing::GrulenTest;
using grulen_testing::RefusingBlocks;
using grulen_testing::Reports;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Everything both sides did, in order: "source.negotiate", "sink.close" ...
std::vector<std::string>& events()
{
    static std::vector<std::string> log;
    return log;
}

// One side of a transfer whose behaviour a test scripts. The callbacks carry
// no context, so each side's script is static; Id tells the two apart.
template <int Id>
struct ScriptedSide {
    static inline const char* name = Id == 0 ? "source" : "sink";
    static inline int refuseAt = -1;        // the negotiate call (0-based) that refuses
    static inline int16_t refusalStatus = 0;
    static inline std::vector<int16_t> steps; // the step each negotiate leaves
    static inline std::vector<int16_t> seenSteps;
    static inline std::vector<int32_t> replies; // transfer results, in order; then `otherwise`
    static constexpr int32_t kWhole = INT32_MAX; // a reply of the whole length given
    static inline int32_t otherwise = 0;         // the reply once the script has run out
    static inline int transfers = 0;
    static inline int negotiates = 0;
    static inline std::vector<unsigned char> received;
    static inline unsigned char nextByte = 0;

    static void reset(std::vector<int16_t> stepsLeft)
    {
        refuseAt = -1;
        refusalStatus = 0;
        steps = std::move(stepsLeft);
        seenSteps.clear();
        replies.clear();
        otherwise = 0;
        transfers = negotiates = 0;
        received.clear();
        nextByte = 0;
    }

    static int negotiate(tagImgInfo* info)
    {
        events().push_back(std::string(name) + ".negotiate");
        seenSteps.push_back(info->step);
        const int call = negotiates++;
        if (call == refuseAt) {
            info->status = refusalStatus;
            return 0;
        }
        if (call < int(steps.size()))
            info->step = steps[call];
        return 1;
    }

    static int32_t transfer(void* buffer, int32_t length)
    {
        const int call = transfers++;
        int32_t reply = call < int(replies.size()) ? replies[call] : otherwise;
        if (reply == kWhole)
            reply = length;
        auto* bytes = static_cast<unsigned char*>(buffer);
        for (int32_t i = 0; i < reply && i < length; ++i) {
            if (Id == 0)
                bytes[i] = nextByte++;
            else
                received.push_back(bytes[i]);
        }
        return reply;
    }

    static void close() { events().push_back(std::string(name) + ".close"); }

    static tagImgImport methods() { return {negotiate, transfer, nullptr, close}; }
};

using Source = ScriptedSide<0>;
using Sink = ScriptedSide<1>;

class ImageTransferTest : public GrulenTest {
protected:
    void SetUp() override
    {
        GrulenTest::SetUp();
        events().clear();
        Source::reset({CS_OFFER, CS_CONFIRM});
        Sink::reset({CS_BID, CS_BID});
        Sink::otherwise = Sink::kWhole;
    }

    short run(int32_t bufferSize = 16, bool withSink = true)
    {
        source = Source::methods();
        sink = Sink::methods();
        return ImageTransfer(&source, withSink ? &sink : nullptr, bufferSize);
    }

    tagImgImport source{};
    tagImgImport sink{};
};

TEST_F(ImageTransferTest, NegotiatesThenCopiesEveryPieceInOrder)
{
    Source::replies = {16, 16, 5};
    EXPECT_EQ(run(16), 0);

    std::vector<unsigned char> expected(37);
    for (int i = 0; i < 37; ++i)
        expected[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(Sink::received, expected);
    EXPECT_THAT(Source::seenSteps, ElementsAre(0, CS_BID));
    EXPECT_THAT(Sink::seenSteps, ElementsAre(CS_OFFER, CS_CONFIRM)) << "the sink sees the confirmed record";
    EXPECT_THAT(events(), ElementsAre("source.negotiate", "sink.negotiate", "source.negotiate", "sink.negotiate",
                                      "sink.close", "source.close"));
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

struct Ending {
    const char* what;
    std::vector<int32_t> sourceReplies;
    int32_t sourceOtherwise;
    std::vector<int32_t> sinkReplies;
    bool withSink;
    short result;
    int sourceReads;
    int sinkWrites;
};

TEST_F(ImageTransferTest, EndsWithTheValueThatStoppedTheCopy)
{
    const Ending endings[] = {
        {"a source empty at once", {}, 0, {}, true, 0, 1, 0},
        {"a sink failing its third piece", {}, 8, {8, 8, -18}, true, -18, 3, 3},
        {"a sink ending early", {}, 8, {8, 0}, true, 0, 2, 2},
        {"a source failing", {8, 8, -7}, 0, {}, true, -7, 3, 2},
        {"no sink, a normal end", {8, 8}, 0, {}, false, 0, 3, 0},
        {"no sink, a failing source", {8, -11}, 0, {}, false, -11, 2, 0},
        {"a code wider than 16 bits stays a failure", {-70000}, 0, {}, true, INT16_MIN, 1, 0},
    };
    for (const Ending& e : endings) {
        SetUp();
        Source::replies = e.sourceReplies;
        Source::otherwise = e.sourceOtherwise;
        Sink::replies = e.sinkReplies;
        EXPECT_EQ(run(8, e.withSink), e.result) << e.what;
        EXPECT_EQ(Source::transfers, e.sourceReads) << e.what;
        EXPECT_EQ(Sink::transfers, e.sinkWrites) << e.what;
        const std::vector<std::string> closes(events().end() - (e.withSink ? 2 : 1), events().end());
        if (e.withSink)
            EXPECT_THAT(closes, ElementsAre("sink.close", "source.close")) << e.what;
        else
            EXPECT_THAT(closes, ElementsAre("source.close")) << e.what;
    }
}

TEST_F(ImageTransferTest, ASinkTakingPartOfAPieceIsAWriteError)
{
    Source::otherwise = 8;
    Sink::replies = {8, 5};
    EXPECT_EQ(run(8), ER_WRITE);
    EXPECT_EQ(Source::transfers, 2) << "no further piece after the short one";
    EXPECT_THAT(events(), ElementsAre("source.negotiate", "sink.negotiate", "source.negotiate", "sink.negotiate",
                                      "sink.close", "source.close"));
}

TEST_F(ImageTransferTest, ASourceClaimingMoreThanTheBufferIsStopped)
{
    Source::replies = {9};
    EXPECT_EQ(run(8), ER_INTERNAL);
    EXPECT_EQ(Sink::transfers, 0);
    EXPECT_THAT(Reports::asserts, ElementsAre("got <= bufferSize"));
}

struct Refusal {
    const char* what;
    int sourceRefuses; // negotiate call of the source that refuses, -1 none
    int sinkRefuses;
    int16_t status;
    short result;
    std::vector<std::string> events;
};

TEST_F(ImageTransferTest, ARefusalEndsWithTheStatusAndClosesWhatTookPart)
{
    const Refusal refusals[] = {
        {"the source refuses to offer", 0, -1, -26, -26, {"source.negotiate"}},
        {"the sink refuses the offer", -1, 0, -10, -10, {"source.negotiate", "sink.negotiate", "source.close"}},
        {"the source refuses to confirm",
         1,
         -1,
         -29,
         -29,
         {"source.negotiate", "sink.negotiate", "source.negotiate", "source.close", "sink.close"}},
        {"the sink refuses the confirmed record",
         -1,
         1,
         -26,
         -26,
         {"source.negotiate", "sink.negotiate", "source.negotiate", "sink.negotiate", "source.close",
          "sink.close"}},
        {"a refusal without an error code is still a failure",
         -1,
         0,
         0,
         ER_MISMATCH,
         {"source.negotiate", "sink.negotiate", "source.close"}},
    };
    for (const Refusal& r : refusals) {
        SetUp();
        Source::otherwise = 8;
        Source::refuseAt = r.sourceRefuses;
        Source::refusalStatus = r.status;
        Sink::refuseAt = r.sinkRefuses;
        Sink::refusalStatus = r.status;
        EXPECT_EQ(run(8), r.result) << r.what;
        EXPECT_EQ(events(), r.events) << r.what;
        EXPECT_EQ(Source::transfers, 0) << r.what;
    }
}

TEST_F(ImageTransferTest, ABufferThatCannotBeHadClosesBothSides)
{
    {
        RefusingBlocks refusing;
        EXPECT_EQ(run(4096), ER_NOMEMORY);
    }
    EXPECT_EQ(pendingCode(), ER_NOMEMORY) << "the allocator's code stays for the caller";
    GrulenObject::GetError();
    EXPECT_THAT(events(), ElementsAre("source.negotiate", "sink.negotiate", "source.negotiate", "sink.negotiate",
                                      "source.close", "sink.close"));

    SetUp();
    EXPECT_EQ(run(0), ER_NOMEMORY) << "a buffer of no bytes is no buffer";
    EXPECT_EQ(Source::transfers, 0);
}

TEST_F(ImageTransferTest, StepsOutOfOrderAreReportedAndTheCopyGoesOn)
{
    Source::reset({CS_BID, CS_OFFER});
    Sink::steps = {CS_CONFIRM};
    Source::replies = {3};
    EXPECT_EQ(run(8), 0);
    EXPECT_THAT(Reports::asserts, ElementsAre("info.step ==CS_OFFER", "info.step ==CS_BID", "info.step ==CS_CONFIRM"));
    EXPECT_EQ(Sink::received.size(), 3u);
}

TEST_F(ImageTransferTest, WithoutASinkTheBidIsMadeForIt)
{
    Source::replies = {8};
    EXPECT_EQ(run(8, false), 0);
    EXPECT_THAT(Source::seenSteps, ElementsAre(0, CS_BID));
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(ImageTransferTest, ASideWithoutCallbacksIsAWrongCall)
{
    tagImgImport empty{};
    source = Source::methods();
    EXPECT_EQ(ImageTransfer(&source, &empty, 8), ER_WRONGCALL);
    EXPECT_EQ(ImageTransfer(nullptr, nullptr, 8), ER_WRONGCALL);
    EXPECT_THAT(events(), IsEmpty());
}

} // namespace
