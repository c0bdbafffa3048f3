// Word lists in memory: the key order, searching, adding and removing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <lodrin/voc_search.h>

#include "lodrin_testing.h"
#include "voc_key.h"

namespace {

using lodrin_testing::VocTest;
using lodrin_testing::W;
using lodrin_testing::WordsOf;
using Words = std::vector<std::string>;
using WordList = VocTest;

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// The key of a word, as an independent oracle of the order: std::string
// compares its characters as unsigned bytes.
std::string Key(const std::string& word)
{
    return word.substr(0, word.find("##"));
}

// A list of these words in key order (or in the order given).
void Fill(CVocSearch& list, const Words& words, bool sorted = true)
{
    if (sorted)
        list.Sort();
    for (const std::string& word : words)
        list.AddWord(word.c_str(), 1);
}

TEST(VocKeyCompare, ComparesTheKeysBeforeTheirFirstDoubleHash)
{
    struct Case {
        std::string a, b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "abc##x", 0},
        {"abc##x", "abc##y", 0},
        {"abcd", "abc##x", 1},
        {"abc", "abd", -1},
        {"", "a", -1},
        {"", "##a", 0},
        {"a#b", "a##b", 1},   // a single "#" belongs to the key
        {"a###", "a", 0},     // the first "##" ends the key
        {"ab c", "ab##x", 1}, // a longer key follows its prefix, whatever comes next
        {"a!", "a##", 1},
        {W("яблоко"), "zebra", 1}, // unsigned bytes: Cyrillic after Latin
        {W("Ёж"), W("ёж"), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(VocKeyCompare(c.a.c_str(), c.b.c_str())), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(VocKeyCompare(c.b.c_str(), c.a.c_str())), -c.sign) << c.b << " / " << c.a;
    }
}

// Words whose keys continue with a character below "#" right after a shorter
// key must not break the order: every word is found where bisection looks.
TEST_F(WordList, SortedListIsInKeyOrderAndFindsEveryWord)
{
    const Words words = {"ab c", "ab##x", "x##2", "ab", "ab!", "w",    "ab##", "a",
                         "x##1", "ab\x01", "abc##1", "ab\t", "",   "a b", W("Ёлка"), W("ёлка##2")};
    CVocSearch list;
    Fill(list, words);
    ASSERT_EQ(list.GetWordCount(), static_cast<int32_t>(words.size()));
    for (int32_t i = 1; i < list.GetWordCount(); ++i)
        EXPECT_LE(Key(list.GetWord(i - 1)), Key(list.GetWord(i))) << i;
    for (const std::string& word : words) {
        const int32_t at = list.IndexOf(word.c_str());
        ASSERT_GE(at, 0) << word;
        EXPECT_EQ(Key(list.GetWord(at)), Key(word)) << word;
    }
    EXPECT_STREQ(list.GetWord(0), "");
    EXPECT_EQ(list.Exists("x"), 1);
    EXPECT_EQ(list.Exists("x##9"), 1);
    EXPECT_EQ(list.Exists("y"), 0);
    EXPECT_EQ(list.IndexOf("abd"), -1);
    EXPECT_EQ(list.IsSorted(), 1);
}

TEST_F(WordList, FileOrderIsKeptAndSearchedLinearly)
{
    CVocSearch list;
    Fill(list, {"x##2", "b", "a", "x##1"}, false);
    EXPECT_EQ(WordsOf(list), (Words{"x##2", "b", "a", "x##1"}));
    EXPECT_EQ(list.IndexOf("a"), 2);
    EXPECT_EQ(list.IndexOf("x"), 0);
    EXPECT_EQ(list.IndexOf("c"), -1);

    list.Sort();
    EXPECT_EQ(list.GetWord(0), std::string("a"));
    EXPECT_EQ(list.GetWord(1), std::string("b"));
    EXPECT_EQ(list.GetFlags() & LODRIN_VOC_FILE_ORDER, 0u);
}

TEST_F(WordList, RemoveWordTakesWholeWordsOnly)
{
    for (bool sorted : {true, false}) {
        CVocSearch list;
        Fill(list, {"x##1", "b", "a", "b", "x##2"}, sorted);
        EXPECT_EQ(list.RemoveWord("x"), 0) << sorted;
        EXPECT_EQ(list.GetWordCount(), 5) << sorted;
        EXPECT_EQ(list.RemoveWord("x##1"), 1) << sorted;
        EXPECT_EQ(list.RemoveWord("b"), 2) << sorted;
        EXPECT_EQ(list.RemoveWord(nullptr), 0) << sorted;
        EXPECT_EQ(WordsOf(list), (Words{"a", "x##2"})) << sorted;
        EXPECT_EQ(list.IndexOf("x"), 1) << sorted;
    }
}

TEST_F(WordList, RemovePrefixTakesEveryWordThatBeginsWithIt)
{
    CVocSearch list;
    Fill(list, {"ab", "a", "abc", "b", "ab##x", "xab"});
    EXPECT_EQ(list.RemovePrefix(nullptr), 0);
    EXPECT_EQ(list.RemovePrefix("zz"), 0);
    EXPECT_EQ(list.RemovePrefix("ab"), 3);
    EXPECT_EQ(WordsOf(list), (Words{"a", "b", "xab"}));
    EXPECT_EQ(list.RemovePrefix(""), 3);
    EXPECT_EQ(list.GetWordCount(), 0);
}

TEST_F(WordList, WordPositionsOutsideTheListGiveNull)
{
    CVocSearch list;
    EXPECT_EQ(list.GetWord(0), nullptr);
    Fill(list, {"a", "b"});
    EXPECT_EQ(list.GetWord(-1), nullptr);
    EXPECT_STREQ(list.GetWord(1), "b");
    EXPECT_EQ(list.GetWord(2), nullptr);
}

TEST_F(WordList, AddWordTakesAtMost255Characters)
{
    CVocSearch list;
    Fill(list, {"m"});
    const std::string longest(255, 'a');
    list.AddWord(longest.c_str(), 1);
    list.AddWord(std::string(256, 'b').c_str(), 1);
    list.AddWord(nullptr, 1);
    EXPECT_EQ(WordsOf(list), (Words{longest, "m"}));

    // Without re-sorting the new word waits at the end until the next sort.
    list.AddWord("a", 0);
    EXPECT_STREQ(list.GetWord(2), "a");
    list.Sort();
    EXPECT_STREQ(list.GetWord(0), "a");
}

TEST_F(WordList, SetWordsTakesSlotsUpToTheFirstEmptyOne)
{
    auto slots = [](const Words& words) {
        std::vector<char> bytes((words.size() + 1) * CVocSearch::kWordSize, '\0');
        for (size_t i = 0; i < words.size(); ++i)
            std::memcpy(&bytes[i * CVocSearch::kWordSize], words[i].data(),
                        std::min(words[i].size(), size_t(CVocSearch::kWordSize)));
        return bytes;
    };
    CVocSearch list;
    Fill(list, {"old"});
    const std::string full(256, 'f'); // no NUL among its 256 bytes
    std::vector<char> set = slots({"b", "a", "b", full, "c"});
    list.SetWords(set.data(), 0x4);
    EXPECT_EQ(WordsOf(list), (Words{"a", "b", "c", "old"}));

    list.SetWords(set.data(), 0x1);
    EXPECT_EQ(WordsOf(list), (Words{"a", "b", "b", "c"}));
    EXPECT_EQ(list.GetState(), 1);
}

} // namespace
