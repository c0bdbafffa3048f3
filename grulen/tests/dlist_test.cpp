#include "grulen/dlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

#include "reports.h"

namespace {

using grulen_testing::GrulenTest;
using grulen_testing::Reports;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A listed object ordered by value; its id tells equal values apart, and
// the ids of deleted items are kept.
struct Item : GrulenObject {
    static inline std::set<int> deleted;
    int value, id;
    Item(int v, int i = 0) : value(v), id(i) {}
    ~Item() override { deleted.insert(id); }
    int operator<(const GrulenObject& o) const override { return value < static_cast<const Item&>(o).value; }
    int operator==(const GrulenObject& o) const override { return value == static_cast<const Item&>(o).value; }
};

int idOf(GrulenObject& o)
{
    return static_cast<Item&>(o).id;
}

// The ids from the head, checked against the walk from the tail, so that a
// broken link in either direction shows.
std::vector<int> ids(const DList& l)
{
    std::vector<int> forward, backward;
    DListItr head(l, 1), tail(l, 0);
    for (unsigned i = 0; i < l.NumOfElem(); ++i) {
        forward.push_back(idOf(head++));
        backward.insert(backward.begin(), idOf(tail--));
    }
    EXPECT_EQ(forward, backward);
    return forward;
}

class DListTest : public GrulenTest {
protected:
    void SetUp() override
    {
        GrulenTest::SetUp();
        Item::deleted.clear();
    }
    // Items owned by the test; a list that deletes one takes it over.
    Item* item(int value, int id)
    {
        return new Item(value, id);
    }
};

static_assert(!std::is_copy_constructible_v<DList> && !std::is_copy_assignable_v<DList>,
              "a copied list would share its nodes");

TEST_F(DListTest, SortAddKeepsTheLargestFirstAndEqualsInFront)
{
    DList l(DT_DELETE);
    l.SortAdd(*item(3, 3));
    l.SortAdd(*item(1, 1));
    l.SortAdd(*item(2, 2));
    EXPECT_THAT(ids(l), ElementsAre(3, 2, 1));
    l.SortAdd(*item(2, 22));
    l.SortAdd(*item(0, 0));
    l.SortAdd(*item(9, 9));
    EXPECT_THAT(ids(l), ElementsAre(9, 3, 22, 2, 1, 0));
    EXPECT_EQ(l.NumOfElem(), 6u);
}

TEST_F(DListTest, EachRemovalDeletesByTheOwnershipRule)
{
    struct Case {
        DeleteType own, removal;
        bool deletes;
    };
    const Case cases[] = {
        {DT_KEEP, DT_KEEP, false},   {DT_KEEP, DT_DEFAULT, false},   {DT_KEEP, DT_DELETE, true},
        {DT_DELETE, DT_KEEP, false}, {DT_DELETE, DT_DEFAULT, true},  {DT_DELETE, DT_DELETE, true},
        {DT_DEFAULT, DT_DEFAULT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.own << ", removal " << c.removal);
        Item::deleted.clear();
        Item* byValue = item(10, 1);
        Item* byIndex = item(20, 2);
        Item* byIterator = item(30, 3);
        Item* byFlush = item(40, 4);
        {
            DList l(c.own);
            EXPECT_EQ(l.delObj(c.removal), int(c.deletes));
            EXPECT_EQ(l.IsOwnerData(), int(c.own == DT_DELETE));
            for (Item* i : {byValue, byIndex, byIterator, byFlush})
                l.addAtTail(*i);
            const Item probe(10, 99); // equal in value to item 1
            EXPECT_EQ(l.destroy(probe, c.removal), 1);
            EXPECT_EQ(l.destroy(0u, c.removal), 1);
            DListItr it(l);
            it.DelCurrent(l, c.removal);
            EXPECT_THAT(ids(l), ElementsAre(4));
            l.flush(c.removal);
            EXPECT_TRUE(l.isEmpty());
        }
        EXPECT_EQ(Item::deleted, c.deletes ? std::set<int>({1, 2, 3, 4, 99}) : std::set<int>{99});
        if (!c.deletes)
            for (Item* i : {byValue, byIndex, byIterator, byFlush})
                delete i;
    }
}

TEST_F(DListTest, DyingListDeletesOnlyWhatItOwns)
{
    Item a(1, 1), b(2, 2);
    {
        DList keep(DT_KEEP);
        keep.addAtTail(a);
        keep.addAtHead(b);
        EXPECT_THAT(ids(keep), ElementsAre(2, 1));
    }
    EXPECT_THAT(Item::deleted, IsEmpty());
    {
        DList owner; // owns by default
        owner.addAtTail(*item(5, 5));
        owner.addAtTail(*item(6, 6));
    }
    EXPECT_EQ(Item::deleted, (std::set<int>{5, 6}));
}

TEST_F(DListTest, SearchAndIndexes)
{
    Item a(1, 1), b(2, 2), c(2, 3);
    DList l(DT_KEEP);
    for (Item* i : {&a, &b, &c})
        l.addAtTail(*i);
    const Item two(2, 0), five(5, 0);
    EXPECT_EQ(l.findMember(two), &b);
    EXPECT_EQ(l.findMember(five), nullptr);
    EXPECT_EQ(l.destroy(five, DT_KEEP), 0);

    EXPECT_EQ(idOf(l[0]), 1);
    EXPECT_EQ(idOf(l[2]), 3);
    EXPECT_EQ(idOf(l[3]), 3) << "the count itself gives the tail";
    EXPECT_THAT(Reports::asserts, IsEmpty());
    EXPECT_EQ(idOf(l[7]), 3);
    EXPECT_THAT(Reports::asserts, ElementsAre("wInd <= itemsInList"));

    EXPECT_EQ(l.destroy(3u, DT_KEEP), 0);
    EXPECT_EQ(l.NumOfElem(), 3u);
    EXPECT_EQ(l.destroy(1u, DT_KEEP), 1);
    EXPECT_THAT(ids(l), ElementsAre(1, 3));
    EXPECT_EQ(idOf(l.peekAtHead()), 1);
    EXPECT_EQ(idOf(l.peekAtTail()), 3);

    DList empty(DT_KEEP);
    Reports::clear();
    empty[0];
    empty.peekAtHead();
    empty.peekAtTail();
    EXPECT_THAT(Reports::asserts, ElementsAre("itemsInList != 0", "itemsInList != 0", "itemsInList != 0"));
}

TEST_F(DListTest, IteratorStepsPastEitherEndAndBack)
{
    Item a(1, 1), b(2, 2), c(3, 3);
    DList l(DT_KEEP);
    for (Item* i : {&a, &b, &c})
        l.addAtTail(*i);

    DListItr it(l);
    EXPECT_TRUE(it);
    EXPECT_EQ(it.Prev(), nullptr);
    EXPECT_EQ(it.Next(), &b);
    EXPECT_EQ(idOf(--it), 1) << "stays on the head";
    EXPECT_FALSE(it);
    EXPECT_EQ(idOf(++it), 1) << "the step back only makes it valid";
    EXPECT_TRUE(it);
    EXPECT_EQ(idOf(it++), 1) << "postfix answers the node left";
    EXPECT_EQ(idOf(it.current()), 2);
    EXPECT_EQ(idOf(++it), 3);
    EXPECT_EQ(idOf(it++), 3) << "no real move: the node it stays on";
    EXPECT_FALSE(it);
    EXPECT_EQ(idOf(it--), 3);
    EXPECT_TRUE(it);
    EXPECT_EQ(idOf(it--), 3);
    EXPECT_EQ(idOf(it.current()), 2);

    DListItr fromTail(l, 0);
    EXPECT_EQ(idOf(fromTail.current()), 3);
    fromTail--;
    fromTail.restart();
    EXPECT_EQ(idOf(fromTail.current()), 3);
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(DListTest, IteratorOfAnEmptyListAndInsertion)
{
    Item a(1, 1), b(2, 2), c(3, 3), d(4, 4);
    DList l(DT_KEEP);
    DListItr it(l);
    EXPECT_FALSE(it);
    EXPECT_TRUE(it.isEmpty());
    it.InsAfterCur(a, l);
    EXPECT_EQ(&it.current(), &a);
    EXPECT_FALSE(it) << "validity is left as it was";

    it.InsAfterCur(c, l);
    EXPECT_TRUE(it);
    it.InsBeforeCur(b, l);
    EXPECT_THAT(ids(l), ElementsAre(2, 1, 3));
    EXPECT_EQ(&it.current(), &a);
    it.restart();
    EXPECT_EQ(&it.current(), &b) << "the new head became the start";
    it.InsAfterCur(d, l);
    EXPECT_THAT(ids(l), ElementsAre(2, 4, 1, 3));
    EXPECT_EQ(l.NumOfElem(), 4u);
}

TEST_F(DListTest, DeletingTheCurrentNode)
{
    Item a(1, 1), b(2, 2), c(3, 3);
    DList l(DT_KEEP);
    for (Item* i : {&a, &b, &c})
        l.addAtTail(*i);
    DListItr it(l, 0); // on the tail
    it.DelCurrent(l, DT_KEEP);
    EXPECT_EQ(&it.current(), &b) << "no next node: the previous one";
    EXPECT_THAT(ids(l), ElementsAre(1, 2));
    it.restart(); // its start was the node just freed
    EXPECT_EQ(&it.current(), &b);

    DListItr head(l);
    head.DelCurrent(l, DT_KEEP);
    EXPECT_EQ(&head.current(), &b);
    head.DelCurrent(l, DT_KEEP);
    EXPECT_TRUE(head.isEmpty());
    EXPECT_FALSE(head);
    EXPECT_TRUE(l.isEmpty());
    head.DelCurrent(l, DT_KEEP);
    EXPECT_EQ(head.Next(), nullptr);
    EXPECT_THAT(Reports::asserts, ElementsAre("currentElement != NULL", "currentElement != NULL"));
}

TEST_F(DListTest, MovingTheCurrentNodeToAnEnd)
{
    Item a(1, 1), b(2, 2), c(3, 3), d(4, 4);
    DList l(DT_KEEP);
    for (Item* i : {&a, &b, &c, &d})
        l.addAtTail(*i);

    DListItr fromHead(l), fromTail(l, 0);
    ++fromHead;
    ++fromHead; // on c
    fromHead.CurToHead(l);
    EXPECT_THAT(ids(l), ElementsAre(3, 1, 2, 4));
    EXPECT_EQ(&fromHead.current(), &c);
    fromHead.restart();
    EXPECT_EQ(&fromHead.current(), &c) << "the start follows the head";

    fromTail.CurToHead(l); // d, the tail and this iterator's start
    EXPECT_THAT(ids(l), ElementsAre(4, 3, 1, 2));
    fromTail.restart();
    EXPECT_EQ(&fromTail.current(), &b) << "the start follows the tail";

    fromTail.CurToTail(l); // already the tail
    EXPECT_THAT(ids(l), ElementsAre(4, 3, 1, 2));
    DListItr onHead(l); // on d, the head and this iterator's start
    onHead.CurToTail(l);
    EXPECT_THAT(ids(l), ElementsAre(3, 1, 2, 4));
    EXPECT_EQ(&onHead.current(), &d);
    onHead.restart();
    EXPECT_EQ(&onHead.current(), &c) << "the start follows the head";
    EXPECT_EQ(idOf(l.peekAtTail()), 4);
}

} // namespace
