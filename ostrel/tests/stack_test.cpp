// The workers' growable array.

#include "core/stack.h"

#include <gtest/gtest.h>

namespace {

// Runs Stack through pushes that copy or zero an item, growth to 101 items, sorting by a
// qsort-style comparator, and construction with a positive and a negative count.
struct Point3 {
    int32_t x, y, weight;
};

int ByWeight(const void* a, const void* b)
{
    const int32_t wa = static_cast<const Point3*>(a)->weight;
    const int32_t wb = static_cast<const Point3*>(b)->weight;
    // The two comparisons give -1, 0 or 1 without the overflow a plain subtraction could have.
    return (wa > wb) - (wa < wb);
}

TEST(Stack, PushesCopiesOrZeroesAndKeepsEveryItemAcrossGrowth)
{
    Stack<Point3> points;
    EXPECT_EQ(points.Count(), 0);
    for (int i = 0; i < 100; ++i) {
        // 37 has no common factor with the prime 101, so the 100 weights all differ and arrive
        // unsorted.
        const Point3 p{i, -i, (i * 37) % 101};
        Point3* slot = points.Push(&p);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot, &points[i]);
    }
    Point3* blank = points.Push(nullptr);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->x, 0);
    EXPECT_EQ(blank->weight, 0);
    ASSERT_EQ(points.Count(), 101);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(points[i].y, -i);

    points.Sort(ByWeight);
    for (int i = 1; i < points.Count(); ++i)
        ASSERT_LE(points[i - 1].weight, points[i].weight);
    EXPECT_EQ(points[0].weight, 0);
}

TEST(Stack, StartsWithZeroedItemsOrEmpty)
{
    Stack<int32_t> table(5);
    ASSERT_EQ(table.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table[i], 0);
    const int32_t seven = 7;
    EXPECT_EQ(*table.Push(&seven), 7);
    EXPECT_EQ(table.Count(), 6);

    Stack<int32_t> none(-3);
    EXPECT_EQ(none.Count(), 0);
    // ByWeight reads Point3 items, so passing it here relies on the stack being empty.
    none.Sort(ByWeight); // nothing to sort, nothing called
    EXPECT_EQ(*none.Push(&seven), 7);
}

} // namespace
