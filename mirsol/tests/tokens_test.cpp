/*
 * Tests the helpers that cut text into tokens, fields, lines and numbers. Most of them walk a text
 * through a position or cursor that the caller keeps between calls, so the tests check both the
 * piece returned and where the walk stands afterwards. The helpers differ in how they signal the
 * end: some return false, others go on returning 1 with an empty token. Outputs are often filled
 * with junk first, to show whether a call clears them or leaves them alone.
 */
#include "text/text_line.h"
#include "text/tokens.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace mirsol {
namespace {

using Strings = std::vector<std::string>;

TEST(Tokens, SplitToSlots)
{
    struct Case {
        const char* text;
        int count;
        Strings tokens;
    };
    // A slot of 11 holds 10 characters and the terminator. A token of 11 characters or a fourth
    // token gives -1, but the tokens before it stay written. Empty tokens take no slot.
    const Case cases[] = {
        {"E,W", 2, {"E", "W"}},
        {",,E,,", 1, {"E"}},
        {"", 0, {}},
        {",,,", 0, {}},
        {"ABCDEFGHIJ,K", 2, {"ABCDEFGHIJ", "K"}},
        {"A,ABCDEFGHIJK", -1, {"A"}},
        {"a,b,c,d", -1, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        std::array<char, 3 * 11> slots;
        slots.fill('#');
        EXPECT_EQ(SplitToSlots(slots, 11, c.text, ","), c.count) << c.text;
        for (std::size_t i = 0; i < c.tokens.size(); ++i)
            EXPECT_STREQ(slots.data() + i * 11, c.tokens[i].c_str()) << c.text;
        // The slot after the tokens written stays as it was.
        if (c.tokens.size() < 3) {
            EXPECT_EQ(slots[c.tokens.size() * 11], '#') << c.text;
        }
    }
}

TEST(Tokens, NextTokenWalksTheText)
{
    const std::string_view text = "  ab, c";
    // The search starts one past end, so -1 begins it at the first character. Both bounds are
    // inclusive: "ab" is 2 to 3.
    int start = 0, end = -1;
    ASSERT_TRUE(NextToken(text, start, end, " ,"));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(2, 3));
    ASSERT_TRUE(NextToken(text, start, end, " ,"));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 6));
    EXPECT_FALSE(NextToken(text, start, end, " ,"));
}

TEST(Tokens, FieldsAndTabFields)
{
    std::string_view cursor = "a;;b";
    std::string field;
    EXPECT_TRUE(NextField(cursor, field, ";"));
    EXPECT_EQ(field, "a");
    // False means that no further separator followed, not that there is no field: "b" still
    // arrives with it. The doubled separator counts as one.
    EXPECT_FALSE(NextField(cursor, field, ";"));
    EXPECT_EQ(field, "b");
    EXPECT_FALSE(NextField(cursor, field, ";"));
    EXPECT_EQ(field, "");

    std::array<std::string, 7> fields;
    fields.fill("junk");
    // Doubled tabs count as one, while "$c" comes out empty but keeps its place, so "d" is the
    // fourth field.
    SplitTabFields(fields, "a\t\tb\t$c\td");
    EXPECT_EQ(fields, (std::array<std::string, 7>{"a", "b", "", "d", "", "", ""}));
}

TEST(Tokens, CursorsOverTokensAndLines)
{
    struct Step {
        std::string token;
        std::size_t position;
    };
    const auto walk = [](auto next, std::string_view text, std::size_t steps) {
        std::vector<Step> seen;
        std::size_t position = 0;
        // The number of steps is fixed because these functions return 1 even at the end of the
        // text, where they give an empty token.
        for (std::size_t i = 0; i < steps; ++i) {
            std::string token = "junk";
            EXPECT_EQ(next(text, token, position), 1);
            seen.push_back({token, position});
        }
        return seen;
    };
    const auto same = [](const std::vector<Step>& a, const std::vector<Step>& b) {
        // The assertion leaves this lambda on a mismatch, before the loop could index past the
        // shorter list.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].token, b[i].token) << i;
            EXPECT_EQ(a[i].position, b[i].position) << i;
        }
    };
    // A bar or word token leaves the position on the delimiter that ended it, a line leaves it
    // past the line feed. A carriage return is dropped only before a line feed, so the last line
    // keeps its own.
    same(walk(NextBarToken, "|a|b\r\n", 3), {{"a", 2}, {"b", 4}, {"", 6}});
    same(walk(NextWordToken, "one two, three.|x", 5), {{"one", 3}, {"two", 7}, {"three", 14}, {"x", 17}, {"", 17}});
    same(walk(NextLineAt, "a\r\nb\nc\r", 4), {{"a", 3}, {"b", 5}, {"c\r", 7}, {"", 7}});

    std::string line;
    std::size_t position = 0;
    Strings lines;
    while (NextLineAt2("a\r\nb\n\nc\r", position, line))
        lines.push_back(line);
    EXPECT_EQ(lines, (Strings{"a", "b", "", "c\r"}));
}

TEST(Tokens, NumbersAndDigits)
{
    // At most 11 digits are taken at a time: of the 14-digit run, the last three come back as the
    // next number, 567. With no digits left the number is 0.
    const std::string_view text = "abc 0123 x 45678901234567";
    std::size_t position = 0;
    int64_t number = -1;
    EXPECT_EQ(NextNumberAt(number, text, position), 1);
    EXPECT_EQ(number, 123);
    EXPECT_EQ(position, 8u);
    NextNumberAt(number, text, position);
    EXPECT_EQ(number, 45678901234);
    NextNumberAt(number, text, position);
    EXPECT_EQ(number, 567);
    NextNumberAt(number, text, position);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(position, text.size());

    ParseDigits(number, "12345678901");
    EXPECT_EQ(number, 12345678901);
    ParseDigits(number, "1:");
    EXPECT_EQ(number, 20);  // ':' counts as 10, unchecked
    // Both bounds are inclusive. An end past the text is cut to it, and a reversed range gives 0.
    EXPECT_EQ(ParseDigitRange(number, "ab1234", 2, 3), 12);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(ParseDigitRange(number, "ab1234", 4, 99), 34);
    EXPECT_EQ(ParseDigitRange(number, "ab1234", 3, 2), 0);

    EXPECT_EQ(ParseIntRange(" -42abc", 0, 6), -42);
    EXPECT_EQ(ParseIntRange("x17y", 1, 2), 17);
    // Overflow stops at INT_MAX, also for the 19 digits that would fit in 64 bits.
    EXPECT_EQ(ParseIntRange("99999999999999999999", 0, 19), INT_MAX);
    EXPECT_EQ(ParseIntRange("1234567890123456789", 0, 18), INT_MAX);
    EXPECT_EQ(ParseIntRange("abc", 0, 2), 0);
}

TEST(Tokens, CopyToEndChainsWithinTheBuffer)
{
    char buffer[8];
    char* end = CopyToEnd(buffer, sizeof buffer, "abc");
    EXPECT_EQ(end, buffer + 3);
    // The caller passes the room left, here 5, so four characters and the terminator fit. The
    // returned end points at that terminator, ready for another copy.
    end = CopyToEnd(end, sizeof buffer - 3, "defgh");
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(end, buffer + 7);
}

TEST(TextLines, EndAtCarriageReturns)
{
    // The last carriage return closes "X" without opening an empty line, and the cursor stops on
    // the terminator, where a further call changes nothing.
    const char* cursor = "one\r\n\r\nlf\ninside\rtwo\rX\r";
    Strings lines;
    std::string_view line;
    while (NextTextLine(cursor, line))
        lines.emplace_back(line);
    EXPECT_EQ(lines, (Strings{"one", "", "lf\ninside", "two", "X"}));
    EXPECT_EQ(*cursor, '\0');
    line = "kept";
    EXPECT_FALSE(NextTextLine(cursor, line));
    EXPECT_EQ(line, "kept");
}

} // namespace
} // namespace mirsol
