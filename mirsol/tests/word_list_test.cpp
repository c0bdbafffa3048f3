#include "text/word_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "cp1251_text.h"

namespace mirsol {
namespace {

using mirsol_testing::U;
using mirsol_testing::W;

std::vector<std::string> Words(std::span<const WordSlot> slots)
{
    std::vector<std::string> words;
    for (std::size_t i = 0; i < ListLength(slots); ++i)
        words.push_back(U(WordAt(slots[i])));
    return words;
}

using Strings = std::vector<std::string>;

TEST(WordList, Splitters)
{
    struct Case {
        const char* name;
        void (*split)(std::span<WordSlot>, std::string_view);
        const char* in;
        Strings words;
    };
    const Case cases[] = {
        {"words", SplitWords, "Иван,  Петров - 'сын'!?\"x\"\r\n", {"Иван", "Петров", "сын", "x"}},
        {"words empty", SplitWords, "", {}},
        {"words separators only", SplitWords, " ,.-", {}},
        {"spaces", SplitAtSpaces, " a,b  c-d ", {"a,b", "c-d"}},
        {"brackets", SplitWordsKeepBrackets, "код (a, b-c) x (open end", {"код", "(a, b-c)", "x", "(open end"}},
        {"long word cut to its slot", SplitWords, "abcdefghijklmnopqrstuvwxyz0 b", {"abcdefghijklmnopqrstuvw", "b"}},
    };
    for (const Case& c : cases) {
        std::array<WordSlot, 8> slots;
        slots.fill(WordSlot{'j', 'u', 'n', 'k'});
        c.split(slots, W(c.in));
        EXPECT_EQ(Words(slots), c.words) << c.name;
    }
}

TEST(WordList, SplittersStayWithinTheSlotsAndTheCount)
{
    std::array<WordSlot, 3> three;
    three.fill(WordSlot{'j'});
    SplitWords(three, "a b c d e");
    EXPECT_EQ(Words(three), (Strings{"a", "b"}));
    EXPECT_EQ(three[2][0], '\0');

    std::array<WordSlot, 8> slots{};
    SplitWordsMax(slots, "a b c d e", 3);
    EXPECT_EQ(Words(slots), (Strings{"a", "b"}));
    SplitWordsMax(slots, "a b c", 0);
    EXPECT_EQ(Words(slots), Strings{});
}

TEST(WordList, JoinAndCompare)
{
    std::array<WordSlot, 8> ab{}, cab{}, b{}, ba{}, none{};
    SplitWords(ab, "a b");
    SplitWords(cab, "c a b");
    SplitWords(b, "b");
    SplitWords(ba, "b a");

    std::string joined = "old";
    JoinWords(joined, cab);
    EXPECT_EQ(joined, "c a b ");
    JoinWords(joined, none);
    EXPECT_EQ(joined, "");

    EXPECT_TRUE(ListsEqual(ab, ab));
    EXPECT_FALSE(ListsEqual(ab, ba));
    EXPECT_FALSE(ListsEqual(ab, cab));
    EXPECT_TRUE(ListsEqual(none, none));

    EXPECT_TRUE(ListEndsWithList(cab, ab));
    EXPECT_TRUE(ListEndsWithList(cab, b));
    EXPECT_TRUE(ListEndsWithList(cab, cab));
    EXPECT_FALSE(ListEndsWithList(cab, ba));
    EXPECT_FALSE(ListEndsWithList(ab, cab));
    EXPECT_FALSE(ListEndsWithList(cab, none));
}

} // namespace
} // namespace mirsol
