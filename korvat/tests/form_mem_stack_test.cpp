// The form's byte stack: tags and words pushed and popped in memory order,
// and pops beyond what is in use refused.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form_mem_stack.h"
#include "form_testing.h"

namespace {

using korvat::FormMemStack;
using korvat_testing::ConsoleRecorder;

// Looks for the text of a failed condition anywhere in any line recorded so far. Lines add up
// during a test, so each expected expression must differ from the earlier ones to prove a new
// report.
bool Reported(const ConsoleRecorder& console, const std::string& expression)
{
    for (const std::string& line : console.lines())
        if (line.find(expression) != std::string::npos)
            return true;
    return false;
}

TEST(FormMemStack, WordsAndTagsComeBackInMemoryOrder)
{
    FormMemStack stack;
    ASSERT_EQ(stack.PushWord16(0x1234), 1);
    EXPECT_EQ(stack.GetVolume(), 2) << "an empty stack grows to exactly what the first push needs";
    EXPECT_EQ(stack.PopWord8(), 0x12) << "the high byte, stored last";
    EXPECT_EQ(stack.PopWord8(), 0x34);

    const char tag[] = {'t', 'a', 'g'};
    ASSERT_EQ(stack.PushWord32(0xA1B2C3D4u), 1);
    ASSERT_EQ(stack.PushTag(tag, 3), 1);
    ASSERT_EQ(stack.PushWord8(0x7F), 1);
    EXPECT_EQ(stack.GetBytesUsed(), 8);
    // Traced from a volume of 2: the 32-bit word needs 4 bytes and twice 2 is 4; the tag needs 7
    // and twice 4 is 8; the last byte just fits.
    EXPECT_EQ(stack.GetVolume(), 8) << "grown to the larger of twice the volume and what is needed";
    EXPECT_EQ(stack.PopWord8(), 0x7F);
    char back[3] = {};
    stack.PopTag(back, 3);
    EXPECT_EQ(std::string(back, 3), "tag");
    EXPECT_EQ(stack.PopWord32(), 0xA1B2C3D4u);
    EXPECT_EQ(stack.GetBytesUsed(), 0);

    ASSERT_EQ(stack.PushTag(nullptr, 8), 1) << "a NULL tag reserves its bytes";
    EXPECT_EQ(stack.GetBytesUsed(), 8);
    // The pointer leads into popped bytes, so they are copied out before anything else is pushed.
    // They must be zero although earlier words lay in the same place.
    const auto* popped = static_cast<const uint8_t*>(stack.PopTag(8));
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(popped, popped + 8), std::vector<uint8_t>(8, 0));
}

TEST(FormMemStack, PopsBeyondTheBytesInUseAreRefused)
{
    FormMemStack stack;
    ASSERT_EQ(stack.PushWord16(0xBEEF), 1);
    ConsoleRecorder console;
    // A refused pop returns 0 or a null pointer and takes nothing: both bytes are still there
    // after this call and the next.
    EXPECT_EQ(stack.PopWord32(), 0u);
    EXPECT_TRUE(Reported(console, "BytesUsed >= sizeof(Word32)"));
    EXPECT_EQ(stack.PopTag(3), nullptr);
    EXPECT_TRUE(Reported(console, "BytesUsed >= taglen"));
    stack.PopTag(nullptr, 1);
    EXPECT_TRUE(Reported(console, "ptag"));
    EXPECT_EQ(stack.GetBytesUsed(), 1) << "the reported NULL tag still pops";
    // 0xBEEF lies in memory as EF, BE. The pop with the NULL tag took BE from the top, so EF is
    // what remains.
    EXPECT_EQ(stack.PopWord8(), 0xEF);
    EXPECT_EQ(stack.PopWord16(), 0u);
    EXPECT_TRUE(Reported(console, "BytesUsed >= sizeof(Word16)"));
    EXPECT_EQ(stack.GetBytesUsed(), 0);
}

} // namespace
