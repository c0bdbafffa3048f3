// The vocabulary registry: handles by name, their reuse, limits and
// reference counts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <lodrin/lodrin_voc.h>

#include "lodrin_testing.h"

namespace {

using lodrin_testing::Reports;
using lodrin_testing::VocTest;

// Checks the handle table behind CLodrinVoc through a small subclass that registers itself. The
// table is shared by all vocabulary objects, and the VocTest fixture resets it around each test,
// which is why the first handle can be expected to be 1. An object enters under a name, is found
// by VocExist or GiveVoc, and leaves with Destroy; its entry then stays behind with the name, the
// handle and the reference count for a later object of that name.
class TestVoc : public CLodrinVoc {
public:
    int32_t Reg(const char* name, int32_t type = 7) { return Register(type, this, name); }
    int32_t RegNull(const char* name) { return Register(7, nullptr, name); }
    int32_t Type(const char* typeName) { return RegisterType(typeName); }
};

using VocRegistry = VocTest;

TEST_F(VocRegistry, ReleasedNameGetsItsHandleBackAndOtherNamesTheNextNewOne)
{
    TestVoc a, b, again;
    ASSERT_EQ(a.Reg("A", 5), 1);
    EXPECT_EQ(a.GetHandle(), 1);
    EXPECT_EQ(a.GetType(), 5);
    EXPECT_STREQ(a.GetName(), "A");
    EXPECT_EQ(a.IsReady(), 1);
    EXPECT_EQ(a.ChkThisClass(), 1);

    EXPECT_EQ(a.Destroy(), 1);
    EXPECT_EQ(CLodrinVoc::VocExist("A"), nullptr);
    EXPECT_EQ(CLodrinVoc::GiveVoc(1), nullptr);

    // B gets 2 although handle 1 is free, because a released handle is kept for its own name.
    ASSERT_EQ(b.Reg("B"), 1);
    EXPECT_EQ(b.GetHandle(), 2);
    ASSERT_EQ(again.Reg("A"), 1);
    EXPECT_EQ(again.GetHandle(), 1);
    EXPECT_EQ(CLodrinVoc::GiveVoc(1), &again);
    EXPECT_EQ(CLodrinVoc::VocExist("B"), &b);
}

TEST_F(VocRegistry, NameInUseGetsASecondEntryAndLookUpFindsTheFirst)
{
    TestVoc first, second;
    ASSERT_EQ(first.Reg("A"), 1);
    ASSERT_EQ(second.Reg("A"), 1);
    // Only a released entry is reused. The first object still holds "A", so the second gets a new
    // entry, reachable by its handle while the name leads to the first.
    EXPECT_EQ(second.GetHandle(), 2);
    EXPECT_EQ(CLodrinVoc::VocExist("A"), &first);
    EXPECT_EQ(CLodrinVoc::GiveVoc(2), &second);
    // Names are compared byte for byte.
    EXPECT_EQ(CLodrinVoc::VocExist("a"), nullptr);
}

TEST_F(VocRegistry, The1025thNameIsRefusedAndSoIsAReleasedNameOnceFull)
{
    std::vector<std::unique_ptr<TestVoc>> vocs;
    for (int i = 0; i < 1024; ++i) {
        vocs.push_back(std::make_unique<TestVoc>());
        ASSERT_EQ(vocs.back()->Reg(("n" + std::to_string(i)).c_str()), 1);
        // Handles follow the order of registration, so vocs[10] is "n10" with handle 11, as used
        // below.
        ASSERT_EQ(vocs.back()->GetHandle(), i + 1);
    }
    TestVoc extra;
    EXPECT_EQ(extra.Reg("one more"), 0);
    EXPECT_EQ(extra.GetHandle(), 0);
    EXPECT_EQ(extra.IsReady(), 0);

    ASSERT_EQ(vocs[10]->Destroy(), 1);
    TestVoc back;
    EXPECT_EQ(back.Reg("n10"), 0);
    EXPECT_EQ(CLodrinVoc::GiveVoc(11), nullptr);
}

TEST_F(VocRegistry, ReferenceCountsGoBelowZeroAndUnknownHandlesGiveMinusOne)
{
    TestVoc voc, unregistered;
    ASSERT_EQ(voc.Reg("A"), 1);
    EXPECT_EQ(voc.AddRef(), 1);
    EXPECT_EQ(voc.Release(), 0);
    // This -1 is a real count, one below zero, and looks the same as the -1 an unregistered object
    // gives.
    EXPECT_EQ(voc.Release(), -1);
    EXPECT_EQ(voc.Release(), -2);

    EXPECT_EQ(unregistered.AddRef(), -1);
    EXPECT_EQ(unregistered.Release(), -1);
    EXPECT_EQ(unregistered.Destroy(), 0);

    // A released entry keeps its count for the name's next registration.
    ASSERT_EQ(voc.Destroy(), 1);
    TestVoc again;
    ASSERT_EQ(again.Reg("A"), 1);
    // The count was left at -2, so adding one gives -1 and not 1.
    EXPECT_EQ(again.AddRef(), -1);
}

TEST_F(VocRegistry, ResetForgetsEveryHandleAndStartsAgainAtOne)
{
    TestVoc a, b, c;
    ASSERT_EQ(a.Reg("A"), 1);
    ASSERT_EQ(b.Reg("B"), 1);
    CLodrinVoc::resetHndlMap();
    EXPECT_EQ(CLodrinVoc::GiveVoc(1), nullptr);
    EXPECT_EQ(CLodrinVoc::GiveVoc(2), nullptr);
    EXPECT_EQ(CLodrinVoc::VocExist("A"), nullptr);
    // After mere releases "C" would have got handle 3; the reset drops the kept names as well.
    ASSERT_EQ(c.Reg("C"), 1);
    EXPECT_EQ(c.GetHandle(), 1);
}

TEST_F(VocRegistry, TypeIdsStartAt257AndEndAt32Types)
{
    // Never registered itself: type ids are given out without a handle.
    TestVoc voc;
    EXPECT_EQ(voc.Type("first"), 257);
    EXPECT_EQ(voc.Type("second"), 258);
    EXPECT_EQ(voc.Type("first"), 257);
    // The last round, i = 32, gives 288 and fills the type table.
    for (int i = 3; i <= 32; ++i)
        ASSERT_EQ(voc.Type(("type" + std::to_string(i)).c_str()), 256 + i);
    EXPECT_EQ(voc.Type("type 33"), 0);
    EXPECT_EQ(voc.Type(std::string(32, 't').c_str()), 0);
}

TEST_F(VocRegistry, NamesAreAtMost23CharactersAndTheObjectIsRequired)
{
    struct Case {
        std::string name;
        int32_t result;
    };
    // The empty name is valid, and lengths 23 and 24 stand on either side of the limit.
    const Case cases[] = {{"", 1}, {std::string(23, 'x'), 1}, {std::string(24, 'y'), 0}, {std::string(300, 'z'), 0}};
    for (const Case& c : cases) {
        TestVoc voc;
        EXPECT_EQ(voc.Reg(c.name.c_str()), c.result) << c.name.size();
        EXPECT_EQ(voc.GetHandle() != 0, c.result == 1) << c.name.size();
        EXPECT_EQ(CLodrinVoc::VocExist(c.name.c_str()), c.result ? &voc : nullptr) << c.name.size();
    }

    // Must exist before the call below, so that the assertion lands in its list.
    Reports reports;
    TestVoc voc;
    EXPECT_EQ(voc.RegNull("A"), 0);
    EXPECT_EQ(reports.assertions, std::vector<std::string>{"pVoc!=NULL"});
    EXPECT_EQ(CLodrinVoc::VocExist("A"), nullptr);
}

// An object whose entry was released and given to another object of the same
// name, and a copy of a registered object, must not release that entry.
TEST_F(VocRegistry, OnlyTheRegisteredObjectReleasesItsEntry)
{
    TestVoc stale, current;
    ASSERT_EQ(stale.Reg("A"), 1);
    ASSERT_EQ(stale.Destroy(), 1);
    ASSERT_EQ(current.Reg("A"), 1);
    // Destroy leaves the old number in the object, so both now carry handle 1 and the number alone
    // cannot tell who owns the entry.
    ASSERT_EQ(current.GetHandle(), stale.GetHandle());
    EXPECT_EQ(stale.Destroy(), 0);
    EXPECT_EQ(CLodrinVoc::GiveVoc(1), &current);

    {
        // The copy takes over handle and name, and its destructor at the closing brace must leave
        // the entry with the original.
        TestVoc copy(current);
        EXPECT_EQ(copy.GetHandle(), 1);
        EXPECT_STREQ(copy.GetName(), "A");
    }
    EXPECT_EQ(CLodrinVoc::GiveVoc(1), &current);
}

} // namespace
