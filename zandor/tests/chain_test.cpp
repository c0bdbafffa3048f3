// Chains threaded through value records, whose links sit unaligned at bytes
// 26 and 30: inserts and removes, read back from the file's own bytes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chain.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
using zandor::ChainInsert;
using zandor::ChainRemove;
using zandor::kValuesOfPage;

constexpr size_t kRecord = 48;

// Gives each test a scratch file of eight zeroed records, numbered 1 to 8. No owner record exists:
// `first` and `last` stand in for its two chain ends and start at 0, the empty chain.
class Chain : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_EQ(file.Open(Path().c_str(), kRecord), 1);
        const tagZandorValue zero{};
        for (int n = 0; n < 8; ++n)
            ASSERT_GT(file.Append(&zero), 0);
    }

    std::string Path() const { return dir.file("c.$07"); }

    // Inserts record h before `before`, or at the end when that is 0. The caller's copy of the
    // record is read fresh from the file, so it carries the links the file holds now.
    int Insert(uint32_t h, uint32_t before)
    {
        tagZandorValue record{};
        // There is no record 0 to read, so record 1 fills the buffer when h is 0; the chain call
        // still gets 0 and has to refuse it itself.
        file.Read(&record, static_cast<int>(h == 0 ? 1 : h));
        bool changed = false;
        const int result = ChainInsert(file, kValuesOfPage, h, before, {first, last}, &record, changed);
        ownerChanged = changed;
        return result;
    }
    int Remove(uint32_t h)
    {
        tagZandorValue record{};
        file.Read(&record, static_cast<int>(h));
        bool changed = false;
        const int result = ChainRemove(file, kValuesOfPage, h, {first, last}, &record, changed);
        ownerChanged = changed;
        return result;
    }
    // Writes the two links straight into the record, past the chain functions and without touching
    // the neighbours or the ends, so a test can make a chain that contradicts itself.
    void Link(uint32_t h, uint32_t next, uint32_t prev)
    {
        tagZandorValue record{};
        ASSERT_EQ(file.Read(&record, static_cast<int>(h)), 1);
        record.hNext = next;
        record.hPrev = prev;
        ASSERT_EQ(file.Write(&record, static_cast<int>(h)), 1);
    }

    // Records start after 16 bytes and are numbered from 1: record 3 begins at 16 + 2 * 48 = 112,
    // so its next link is at 138 and its previous link at 142.
    uint32_t NextInFile(const Bytes& bytes, uint32_t h) const { return Le32(bytes, 16 + (h - 1) * kRecord + 26); }
    uint32_t PrevInFile(const Bytes& bytes, uint32_t h) const { return Le32(bytes, 16 + (h - 1) * kRecord + 30); }

    // The chain read forwards from the first member; the backward walk from
    // the last must give the same members.
    std::vector<uint32_t> Members()
    {
        const Bytes bytes = readBytes(Path());
        std::vector<uint32_t> forward;
        // The bound ends the walk on a chain that loops: it stops at nine members, one more than
        // the file has records, so a loop shows up as a wrong list and not as a hang.
        for (uint32_t h = first; h != 0 && forward.size() <= 8; h = NextInFile(bytes, h))
            forward.push_back(h);
        std::vector<uint32_t> backward;
        // Each member goes in at the front, so the backward walk comes out in forward order and
        // can be compared directly.
        for (uint32_t h = last; h != 0 && backward.size() <= 8; h = PrevInFile(bytes, h))
            backward.insert(backward.begin(), h);
        EXPECT_EQ(forward, backward);
        if (!forward.empty()) {
            // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_EQ(PrevInFile(bytes, forward.front()), 0u);
            EXPECT_EQ(NextInFile(bytes, forward.back()), 0u);
        }
        return forward;
    }

    ScratchDir dir;
    XRecFile file;
    uint32_t first = 0;
    uint32_t last = 0;
    // What the last Insert or Remove reported about the ends; the steps expect true just when
    // `first` or `last` takes a new value.
    bool ownerChanged = false;
};

TEST_F(Chain, InsertsAndRemovesKeepBothDirections)
{
    struct Step {
        char op; // 'i'nsert h before b, 'r'emove h
        uint32_t h;
        uint32_t b;
        std::vector<uint32_t> after;
        bool ownerChanged;
    };
    // Each step works on the chain the one before it left, so their order matters. Putting 4
    // before 5 in 1, 2, 3, 5 leaves the ends at 1 and 5, so the owner is unchanged; removing 1
    // from 1, 2, 4, 5 moves the first to 2, so it changes.
    const Step steps[] = {
        {'i', 3, 0, {3}, true},             // into an empty chain
        {'i', 5, 0, {3, 5}, true},          // at the end
        {'i', 1, 3, {1, 3, 5}, true},       // before the first
        {'i', 2, 3, {1, 2, 3, 5}, false},   // in the middle
        {'i', 4, 5, {1, 2, 3, 4, 5}, false},
        {'r', 3, 0, {1, 2, 4, 5}, false},   // from the middle
        {'r', 1, 0, {2, 4, 5}, true},       // the first
        {'r', 5, 0, {2, 4}, true},          // the last
        {'r', 2, 0, {4}, true},
        {'r', 4, 0, {}, true},              // the only one
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(1, step.op) + std::to_string(step.h));
        ASSERT_EQ(step.op == 'i' ? Insert(step.h, step.b) : Remove(step.h), 1);
        EXPECT_EQ(Members(), step.after);
        EXPECT_EQ(ownerChanged, step.ownerChanged);
        // A removed record must be left with both links zero, not still pointing into the chain.
        if (step.op == 'r') {
            const Bytes bytes = readBytes(Path());
            EXPECT_EQ(NextInFile(bytes, step.h), 0u);
            EXPECT_EQ(PrevInFile(bytes, step.h), 0u);
        }
    }
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 0u);
}

TEST_F(Chain, InconsistentChainIsRefusedBeforeAnyWrite)
{
    // One way to damage the chain and the call that must then return 0. With Link(1, 3, 0), for
    // example, record 1 leads to 3 while record 2 still names 1 as its previous, so inserting 6
    // before 2 meets the contradiction.
    struct Case {
        const char* name;
        std::function<void(Chain&)> breakIt;
        std::function<int(Chain&)> act;
        const char* assertion; // nullptr: a plain failure line
    };
    // Each case starts from the chain 1, 2, 3.
    const Case cases[] = {
        {"insert before, no first", [](Chain& c) { c.first = 0; }, [](Chain& c) { return c.Insert(6, 2); },
         "hFirst != NULL"},
        {"insert before, no last", [](Chain& c) { c.last = 0; }, [](Chain& c) { return c.Insert(6, 2); },
         "hLast != NULL"},
        {"previous does not point at the member", [](Chain& c) { c.Link(1, 3, 0); },
         [](Chain& c) { return c.Insert(6, 2); }, "*pPrev_next == hBefore"},
        {"member without previous is not the first", [](Chain& c) { c.Link(2, 3, 0); },
         [](Chain& c) { return c.Insert(6, 2); }, "hFirst == hBefore"},
        {"append, last without first", [](Chain& c) { c.first = 0; }, [](Chain& c) { return c.Insert(6, 0); },
         "hFirst != NULL"},
        {"append, first without last", [](Chain& c) { c.last = 0; }, [](Chain& c) { return c.Insert(6, 0); },
         nullptr},
        {"insert of record 0", [](Chain&) {}, [](Chain& c) { return c.Insert(0, 0); }, nullptr},
        {"remove, next does not point back", [](Chain& c) { c.Link(3, 0, 1); }, [](Chain& c) { return c.Remove(2); },
         nullptr},
        {"remove, previous does not point back", [](Chain& c) { c.Link(1, 3, 0); },
         [](Chain& c) { return c.Remove(2); }, nullptr},
        {"remove from an empty owner", [](Chain& c) { c.first = c.last = 0; }, [](Chain& c) { return c.Remove(2); },
         nullptr},
        {"remove of a record outside the chain", [](Chain&) {}, [](Chain& c) { return c.Remove(7); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tagZandorValue zero{};
        // Clears the links the previous case left, in all eight records, before the chain is built
        // again.
        for (int n = 1; n <= 8; ++n)
            ASSERT_EQ(file.Write(&zero, n), 1);
        first = last = 0;
        ASSERT_EQ(Insert(1, 0), 1);
        ASSERT_EQ(Insert(2, 0), 1);
        ASSERT_EQ(Insert(3, 0), 1);
        c.breakIt(*this);
        // Taken after the damage, so the comparison below is with the broken state: the refused
        // call must neither repair it nor change it further.
        const uint32_t firstBefore = first;
        const uint32_t lastBefore = last;
        const Bytes before = readBytes(Path());

        Reports reports;
        EXPECT_EQ(c.act(*this), 0);
        if (c.assertion) {
            EXPECT_TRUE(reports.HasAssertion(c.assertion));
        } else {
            EXPECT_TRUE(reports.HasLine({"*** File chain.cpp, line"}));
        }
        // Comparing the whole file also catches a write to a neighbour made before the
        // contradiction was found.
        EXPECT_EQ(readBytes(Path()), before);
        EXPECT_EQ(first, firstBefore);
        EXPECT_EQ(last, lastBefore);
    }
}

} // namespace
