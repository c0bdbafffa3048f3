#include "grulen/grulen_object.h"

#include <gtest/gtest.h>

#include <string>

#include "reports.h"

namespace {

using grulen_testing::GrulenTest;
using grulen_testing::Reports;

std::string hex(const char* text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// The texts as code page 866 bytes, made with Python's cp866 codec.
struct KnownText {
    short code;
    const char* cp866Hex;
};
const KnownText kKnownTexts[] = {
    {ER_NONE, "82e1a520a220afaee0efa4aaa5"},
    {ER_INTERNAL, "82ade3e2e0a5adadefef20aee8a8a1aaa0"},
    {ER_UNDOCUMENTED, "8da5a4aeaae3aca5ade2a8e0aea2a0adada0ef20aee8a8a1aaa0"},
    {ER_NOMEMORY, "8da5a4aee1e2a0e2aee7adae20afa0acefe2a8"},
    {ER_LIBLOAD, "8ee8a8a1aaa020afe0a820a7a0a3e0e3a7aaa520a4a8ada0aca8e7a5e1aaaea920a1a8a1aba8aee2a5aaa8"},
    {ER_OPEN, "8ee8a8a1aaa020afe0a820aee2aae0ebe2a8a820e4a0a9aba0"},
    {ER_READ, "8ee8a8a1aaa020afe0a820e7e2a5ada8a820e4a0a9aba0"},
    {ER_WRITE, "8ee8a8a1aaa020afe0a820a7a0afa8e1a820a220e4a0a9ab"},
    {ER_DISKFULL, "8da5e220e1a2aea1aea4adaea3ae20afe0aee1e2e0a0ade1e2a2a020ada020a4a8e1aaa5"},
    {ER_FORMAT, "84a0adadeba920e4aee0aca0e220ada520afaea4a4a5e0a6a8a2a0a5e2e1ef"},
    {ER_TIFF, "8ee8a8a1aaa020afe0a820e0a0a7a1aee0a5202e54696620e4a0a9aba0"},
    {ER_STRUCTURE, "8da0e0e3e8a5ada8a520a220e1e2e0e3aae2e3e0a520e4a0a9aba0"},
    {ER_FEEDER, "80a2e2aeafaea4a0e2e7a8aa20afe3e1e220a8aba820ada520afaea4aaabeee7a5ad"},
    {ER_WRONGCALL, "8da5afe0a0a2a8abecadeba920a2eba7aea2"},
    {ER_SKEW, "91e2e0a0ada8e6a020e7a5e0a5e1e7e3e020afa5e0a5aaaee8a5ada0"},
    {ER_CREATE, "8ee8a8a1aaa020afe0a820e1aea7a4a0ada8a820e4a0a9aba0"},
    {ER_DELETE, "8ee8a8a1aaa020afe0a820e3a4a0aba5ada8a820e4a0a9aba0"},
    {ER_VALUE, "8da5a2a5e0adaea520a7ada0e7a5ada8a5"},
    {ER_MISMATCH, "91e2e0e3aae2e3e0a020ada520e1aeaee2a2a5e2e1e2a2e3a5e220e2e0a5a1e3a5acaea9"},
    {ER_DIRTY, "8ee7a5adec20a3e0efa7ada0ef20e1e2e0a0ada8e6a0"},
    {ER_NOTREADY, "8ea1eaa5aae220ada520a3aee2aea220aa20e0a0a1aee2a5"},
    {ER_ACCESS, "8ee2aaa0a7a0adae20a220a4aee1e2e3afa5"},
    {ER_STRANGEIMAGE, "91e2e0a0adadaea520a8a7aea1e0a0a6a5ada8a5"},
    {ER_GEOMETRY, "8ae0a8e2a8e7a5e1aaaea520aee2aaabaeada5ada8a520a220a3a5aeaca5e2e0a8a820aea1e0a0a7a0"},
    {ER_WIDTH, "8ae0a8e2a8e7a5e1aaaea520aee2aaabaeada5ada8a520a220e8a8e0a8ada520a8a7aea1e0a0a6a5ada8ef"},
    {ER_HEIGHT, "8ae0a8e2a8e7a5e1aaaea520aee2aaabaeada5ada8a520a220a2ebe1aee2a520a8a7aea1e0a0a6a5ada8ef"},
    {ER_INTENSITY, "8fabaee5a0ef20a8ade2a5ade1a8a2adaee1e2ec20a8a7aea1e0a0a6a5ada8ef"},
};

TEST(ErrorTexts, EveryKnownCodeHasItsCodePage866Text)
{
    for (const KnownText& entry : kKnownTexts) {
        int known = -1;
        EXPECT_EQ(hex(GrulenObject::GetErrorMessage(entry.code, known)), entry.cp866Hex) << entry.code;
        EXPECT_EQ(known, 1) << entry.code;
        EXPECT_STREQ(GrulenObject::GetErrorMessage(entry.code), GrulenObject::GetErrorMessage(entry.code, known));
    }
}

TEST(ErrorTexts, CodesWithoutTextGiveTheUndocumentedText)
{
    const std::string undocumented = GrulenObject::GetErrorMessage(ER_UNDOCUMENTED);
    for (short code : {-4, -12, -13, -16, -19, -22, -23, -27, -28, -30, -31, -34, -41, 1, -1026, 32767, -32768}) {
        int known = -1;
        EXPECT_EQ(GrulenObject::GetErrorMessage(code, known), undocumented) << code;
        EXPECT_EQ(known, 0) << code;
    }
}

class ErrorCode : public GrulenTest {};

TEST_F(ErrorCode, GetErrorTakesThePendingCodeOnce)
{
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
    GrulenObject::SetError(ER_READ);
    GrulenObject object;
    EXPECT_EQ(object.isOk(), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_READ);
    EXPECT_EQ(object.isOk(), 1);
    EXPECT_EQ(GrulenObject::GetError(), ER_NONE);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(ErrorCode, OverwritingAPendingCodeIsReportedUnlessItIsTheSame)
{
    struct Case {
        short first, second;
        bool reported;
    };
    const Case cases[] = {
        {ER_READ, ER_READ, false},
        {ER_READ, ER_WRITE, true},
        {ER_OPEN, ER_NONE, true},
        {ER_NONE, ER_OPEN, false},
    };
    for (const Case& c : cases) {
        Reports::clear();
        GrulenObject::SetError(c.first);
        GrulenObject object;
        object.SetErr(c.second);
        EXPECT_EQ(GrulenObject::GetError(), c.second);
        if (c.reported)
            EXPECT_EQ(Reports::asserts, std::vector<std::string>{"(err == errCode)||(errCode == ERR_NONE)"});
        else
            EXPECT_TRUE(Reports::asserts.empty());
    }
}

TEST_F(ErrorCode, AnObjectDyingWithACodePendingReportsItAndLeavesIt)
{
    { GrulenObject quiet; }
    EXPECT_TRUE(Reports::asserts.empty());

    GrulenObject::SetError(ER_OPEN);
    { GrulenObject dying; }
    EXPECT_EQ(Reports::asserts, std::vector<std::string>{"isOk()"});
    EXPECT_EQ(pendingCode(), ER_OPEN);
}

TEST_F(ErrorCode, TheBaseComparesByIdentityAndHasNoOrder)
{
    GrulenObject a, b;
    EXPECT_EQ(a == a, 1);
    EXPECT_EQ(a == b, 0);
    EXPECT_EQ(a != b, 1);
    EXPECT_EQ(a != a, 0);
    EXPECT_TRUE(Reports::asserts.empty());

    EXPECT_EQ(a > b, 1);
    EXPECT_EQ(Reports::asserts, std::vector<std::string>{"0"});
}

// A derived order defined by < and == alone gives all six comparisons.
class Ranked : public GrulenObject {
public:
    explicit Ranked(int rank) : rank_(rank) {}
    int operator==(const GrulenObject& o) const override { return rank_ == static_cast<const Ranked&>(o).rank_; }
    int operator<(const GrulenObject& o) const override { return rank_ < static_cast<const Ranked&>(o).rank_; }

private:
    int rank_;
};

TEST_F(ErrorCode, DerivedLessAndEqualGiveAConsistentOrder)
{
    const Ranked one(1), two(2), otherTwo(2);
    const GrulenObject& a = one;
    const GrulenObject& b = two;
    const GrulenObject& c = otherTwo;
    EXPECT_EQ((a < b), 1);
    EXPECT_EQ((a > b), 0);
    EXPECT_EQ((b > a), 1);
    EXPECT_EQ((a <= b), 1);
    EXPECT_EQ((b >= a), 1);
    EXPECT_EQ((a >= b), 0);
    EXPECT_EQ((b == c), 1);
    EXPECT_EQ((b <= c), 1);
    EXPECT_EQ((b >= c), 1);
    EXPECT_EQ((b != c), 0);
    EXPECT_TRUE(Reports::asserts.empty());
}

} // namespace
