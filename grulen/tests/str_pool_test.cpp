#include "grulen/str_pool.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "engine_testing/scratch_dir.h"
#include "pool_files.h"
#include "reports.h"

namespace {

using namespace common::literals;
using engine_testing::ScratchDir;
using grulen_testing::appendU32;
using grulen_testing::Bytes;
using grulen_testing::concat;
using grulen_testing::fileOf;
using grulen_testing::GrulenTest;
using grulen_testing::Reports;
using grulen_testing::writtenBy;
using ::testing::ElementsAre;

class StrPoolTest : public GrulenTest {
protected:
    ScratchDir scratch;

    static unsigned int push(StrPool& pool, const std::string& text)
    {
        unsigned int h = ~0u;
        EXPECT_EQ(pool.Push(text.data(), static_cast<unsigned short>(text.size()), h), 1);
        return h;
    }
    static std::string text(const StrPool& pool, unsigned int h)
    {
        std::string out(pool.StrLen(h), '?');
        EXPECT_EQ(pool.MemCpy(h, out.data()), 1);
        return out;
    }
    Bytes write(const StrPool& pool)
    {
        return writtenBy(scratch, [&](BinFile& f) { EXPECT_EQ(pool.Write(f), 1); });
    }
};

// The file form, built here independently of the library: entries block,
// then texts block, each a little-endian count and its bytes.
Bytes fileForm(const std::vector<std::string>& texts)
{
    Bytes entries, chars;
    for (const std::string& t : texts) {
        appendU32(entries, uint32_t(t.size()));
        appendU32(entries, uint32_t(chars.size()));
        chars.insert(chars.end(), t.begin(), t.end());
        chars.push_back(0);
    }
    Bytes all;
    appendU32(all, uint32_t(entries.size()));
    std::copy(entries.begin(), entries.end(), std::back_inserter(all));
    appendU32(all, uint32_t(chars.size()));
    std::copy(chars.begin(), chars.end(), std::back_inserter(all));
    return all;
}

TEST_F(StrPoolTest, HandlesCountFromZeroAndTextsKeepTheirNul)
{
    StrPool pool;
    EXPECT_EQ(push(pool, "ab"), 0u);
    EXPECT_EQ(push(pool, ""), 1u);
    EXPECT_EQ(pool.GetCount(), 2u);
    EXPECT_STREQ(pool[0], "ab");
    EXPECT_STREQ(pool.StrPtr(1), "");
    EXPECT_EQ(pool.StrLen(0), 2u);
    EXPECT_EQ(write(pool), Bytes({16, 0, 0, 0,                          // entries block
                                  2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, // {2, 0}, {0, 3}
                                  4, 0, 0, 0, 'a', 'b', 0, 0}));        // texts block
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(StrPoolTest, ManyTextsRoundTripByteExactly)
{
    constexpr auto cyrillic = "Привет, мир! Ёё"_cp1251;
    std::vector<std::string> texts = {"ab", "", std::string(cyrillic.view())};
    std::mt19937 random(20240615);
    for (int n = 0; n < 1000; ++n) {
        std::string t(random() % 64, '\0');
        for (char& c : t)
            c = static_cast<char>(random() % 256); // NULs inside a text too
        texts.push_back(t);
    }
    StrPool pool;
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(push(pool, texts[i]), i);
    const Bytes image = write(pool);
    ASSERT_EQ(image, fileForm(texts));

    StrPool loaded;
    push(loaded, "replaced by the file");
    BinFile f(fileOf(scratch, image).c_str(), OP_READ);
    short err = -1;
    ASSERT_EQ(loaded.Read(f, err), 1);
    EXPECT_EQ(err, ER_NONE);
    ASSERT_EQ(loaded.GetCount(), texts.size());
    for (unsigned int h = 0; h < texts.size(); ++h)
        ASSERT_EQ(text(loaded, h), texts[h]) << "handle " << h;
    EXPECT_EQ(write(loaded), image);
    EXPECT_EQ(push(loaded, "next"), texts.size()) << "new texts follow the loaded ones";
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(StrPoolTest, CopiesFollowStrncpyWithTheEntrysLength)
{
    StrPool pool;
    push(pool, "hello");
    push(pool, std::string("ab\0cd", 5));
    char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(pool.StrCpy(0, out), 1);
    EXPECT_EQ(std::string(out, 8), "hello###") << "no NUL after a text of full length";
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(pool.StrCpy(1, out), 1);
    EXPECT_EQ(std::string(out, 8), std::string("ab\0\0\0###", 8));
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(pool.MemCpy(1, out), 1);
    EXPECT_EQ(std::string(out, 8), std::string("ab\0cd###", 8));
    EXPECT_EQ(pool.StrCpy(0, nullptr), 1);
    EXPECT_EQ(pool.StrCpy(9, nullptr), 1);
    EXPECT_TRUE(Reports::asserts.empty());
}

TEST_F(StrPoolTest, DeletingBlanksTheTextAndKeepsEveryHandle)
{
    StrPool pool;
    push(pool, "abc");
    push(pool, "de");
    pool.StrDelete(0);
    EXPECT_EQ(pool.GetCount(), 2u);
    EXPECT_EQ(pool.StrLen(0), 0u);
    EXPECT_STREQ(pool[0], "");
    EXPECT_STREQ(pool[1], "de");
    EXPECT_EQ(push(pool, "f"), 2u) << "handles are never reused";
    EXPECT_EQ(write(pool), concat({{24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0},
                                   {9, 0, 0, 0, 0, 0, 0, 0, 'd', 'e', 0, 'f', 0}}));
}

TEST_F(StrPoolTest, InvalidHandlesAreReportedAndTouchNothing)
{
    StrPool pool;
    push(pool, "abc");
    char out[4] = {'-', '-', '-', '-'};
    EXPECT_STREQ(pool[1], "");
    EXPECT_EQ(pool.StrPtr(1), nullptr);
    EXPECT_EQ(pool.StrLen(1), 0u);
    EXPECT_EQ(pool.StrCpy(1, out), 0);
    EXPECT_EQ(pool.MemCpy(1, out), 0);
    pool.StrDelete(1);
    EXPECT_EQ(std::string(out, 4), "----");
    EXPECT_STREQ(pool[0], "abc");
    EXPECT_EQ(pool.IsHandleValid(0), 1);
    EXPECT_EQ(pool.IsHandleValid(1), 0);
    EXPECT_THAT(Reports::asserts, ElementsAre("IsHandleValid(h)", "0", "IsHandleValid(h)", "0", "0", "0"));
}

TEST_F(StrPoolTest, FlushingDropsEntriesOrEverything)
{
    StrPool pool;
    push(pool, "ab");
    push(pool, "c");
    pool.StringsTo('x');
    EXPECT_EQ(std::string(pool[0], 5), "xxxxx");

    pool.FlushStrs();
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_EQ(pool.GetTexts().GetBytesUsed(), 5u);
    EXPECT_EQ(push(pool, "d"), 0u);
    EXPECT_EQ(write(pool), Bytes({8, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 'd', 0}));

    pool.Flush();
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_EQ(pool.GetEntries().GetData(), nullptr);
    EXPECT_EQ(pool.GetTexts().GetData(), nullptr);
    EXPECT_FALSE(!pool);
    EXPECT_EQ(write(pool), Bytes(8, 0));
}

TEST_F(StrPoolTest, DamagedFilesAreRefusedAndThePoolKept)
{
    auto entry = [](uint32_t length, uint32_t offset) {
        Bytes b;
        appendU32(b, length);
        appendU32(b, offset);
        return b;
    };
    const Bytes texts = {5, 0, 0, 0, 'a', 'b', 0, 'c', 0};
    struct Case {
        const char* label;
        Bytes image;
        short code;
    };
    const Case cases[] = {
        {"a 12-byte entries block", concat({{12, 0, 0, 0}, entry(2, 0), {0, 0, 0, 0}, texts}), ER_STRUCTURE},
        {"an offset past the texts", concat({{8, 0, 0, 0}, entry(1, 9), texts}), ER_STRUCTURE},
        {"an offset near 4 GiB", concat({{8, 0, 0, 0}, entry(2, 0xFFFFFFFF), texts}), ER_STRUCTURE},
        {"a length running past the texts", concat({{8, 0, 0, 0}, entry(5, 3), texts}), ER_STRUCTURE},
        {"no NUL after the text", concat({{8, 0, 0, 0}, entry(1, 0), texts}), ER_STRUCTURE},
        {"entries without texts", concat({{8, 0, 0, 0}, entry(0, 0), {0, 0, 0, 0}}), ER_STRUCTURE},
        {"a texts count beyond the file", concat({{8, 0, 0, 0}, entry(2, 0), {9, 0, 0, 0, 'a', 'b', 0}}),
         ER_STRUCTURE},
        {"the texts block missing", concat({{8, 0, 0, 0}, entry(2, 0)}), ER_READ},
    };
    for (const Case& c : cases) {
        StrPool pool;
        push(pool, "kept");
        BinFile f(fileOf(scratch, c.image).c_str(), OP_READ);
        EXPECT_EQ(pool.bRead(f), c.code) << c.label;
        GrulenObject::GetError();
        EXPECT_EQ(pool.GetCount(), 1u) << c.label;
        EXPECT_STREQ(pool[0], "kept") << c.label;
    }

    // The same blocks with sound entries are accepted.
    StrPool pool;
    BinFile f(fileOf(scratch, concat({{16, 0, 0, 0}, entry(2, 0), entry(1, 3), texts})).c_str(), OP_READ);
    EXPECT_EQ(pool.bRead(f), ER_NONE);
    EXPECT_STREQ(pool[1], "c");

    BinFile closed;
    EXPECT_EQ(pool.bRead(closed), ER_OPEN);
}

TEST_F(StrPoolTest, AssignmentCopiesEntriesAndTexts)
{
    StrPool a, b;
    push(a, "one");
    push(a, "two");
    push(b, "old");
    b = a;
    a.StrDelete(0);
    EXPECT_EQ(b.GetCount(), 2u);
    EXPECT_STREQ(b[0], "one");
    EXPECT_STREQ(b[1], "two");
}

} // namespace
