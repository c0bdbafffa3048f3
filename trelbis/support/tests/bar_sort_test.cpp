/*
 * Checks BarSort against two references: std::sort for the order of plain integers, and FirstSort,
 * a quicksort with its own explicit stack, for where equal elements end up. FirstSort also serves
 * the adversary namespace, which runs it with a comparison that makes up values on the way and so
 * yields an input with uneven splits. FirstSort must stop short on that input, while BarSort must
 * finish it. The remaining tests cover very small arrays, wide elements and the comparison
 * functions, which answer 1 for equal values.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bar_sort.h"

namespace {

// The sort as first written: the left part stays on the stack, the right
// part goes on top and is sorted first, and a full stack (300 parts by
// default) stops the sort where it stands. Returns false when it stopped.
bool FirstSort(void* base, int count, int size, BarCompare compare, size_t stackLimit = 300)
{
    struct Part {
        char* lo;
        int n;
    };
    std::vector<Part> stack{{static_cast<char*>(base), count}};
    auto swap = [size](char* a, char* b) { std::swap_ranges(a, a + size, b); };
    while (!stack.empty()) {
        char* lo = stack.back().lo;
        const int n = stack.back().n;
        if (n < 3) {
            if (n == 2 && compare(lo, lo + size) > 0)
                swap(lo, lo + size);
            stack.pop_back();
            continue;
        }
        char* hi = lo + (n - 1) * size;
        char* c = lo + (n / 2) * size;
        // These comparisons leave the median at lo, the smallest at c and the largest at hi. For
        // 3, 1, 2 only the last one exchanges, giving 2, 1, 3.
        if (compare(c, hi) > 0)
            swap(c, hi);
        if (compare(c, lo) > 0)
            swap(c, lo);
        else if (compare(lo, hi) > 0)
            swap(lo, hi);
        // Three elements need just the median and the smallest exchanged: 2, 1, 3 becomes 1, 2, 3.
        if (n == 3) {
            swap(lo, c);
            stack.pop_back();
            continue;
        }
        // The pivot waits at lo while i climbs over smaller elements and j comes down to one the
        // pivot compares greater than. A comparison that answers 1 for equal values stops j at
        // ties too, so that answer decides where equal elements land.
        char* i = lo + size;
        char* j = hi;
        while (i < j) {
            if (compare(i, lo) < 0) {
                i += size;
                continue;
            }
            while (i < j) {
                if (compare(lo, j) > 0) {
                    swap(i, j);
                    i += size;
                    j -= size;
                    break;
                }
                j -= size;
            }
        }
        // If the element where the scans met is smaller, it goes to the front and the pivot leads
        // the right part; otherwise the pivot stays at the head of the left part.
        if (compare(i, lo) < 0)
            swap(i, lo);
        // i starts one past lo and never passes the last element, so k lies between 1 and n - 1.
        // Neither part is empty, and the loop must end.
        const int k = static_cast<int>((i - lo) / size);
        stack.back().n = k;
        // The top entry already holds the left part here; a stop leaves the right part and the
        // stacked parts unsorted.
        if (stack.size() == stackLimit)
            return false;
        stack.push_back({i, n - k});
    }
    return true;
}

// McIlroy's adversary: a comparison that fixes values only as the sort
// asks for them, so that every split is as uneven as it can be. One run
// through the first sort leaves the input that drives it deepest.
namespace adversary {

// Indexed by an element's starting position. A value equal to gas is still open and counts as
// greater than the fixed ones, which solid numbers from 0 upward.
std::vector<int32_t> values;
int32_t gas, solid, candidate;

// The elements compared are indexes into values. Of two open elements one gets fixed, by
// preference the candidate, which is the open element left by an earlier comparison and a likely
// pivot. Fixed values rise, so an element still open ends up greater than those fixed before it,
// and earlier answers stay true.
int Compare(const void* a, const void* b)
{
    int32_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (values[x] == gas && values[y] == gas)
        values[x == candidate ? x : y] = solid++;
    if (values[x] == gas)
        candidate = x;
    else if (values[y] == gas)
        candidate = y;
    return values[x] < values[y] ? -1 : 1;
}

// order starts as 0 to n - 1, so the value fixed for element i is what position i of the input
// must hold. The stack limit is lifted so that the run reaches its end.
std::vector<int32_t> Input(int n)
{
    values.assign(n, n);
    gas = n;
    solid = candidate = 0;
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    FirstSort(order.data(), n, sizeof(int32_t), &Compare, std::numeric_limits<size_t>::max());
    return values;
}

} // namespace adversary

// The fixed seed gives the same array on every call. For seven elements the organ pipe is 0, 1, 2,
// 4, 3, 2, 1; a name without a branch leaves zeros.
std::vector<int32_t> Pattern(const std::string& name, int n)
{
    std::vector<int32_t> v(n);
    std::mt19937 random(12345);
    for (int i = 0; i < n; ++i) {
        if (name == "random")
            v[i] = static_cast<int32_t>(random());
        else if (name == "sorted")
            v[i] = i;
        else if (name == "reversed")
            v[i] = n - i;
        else if (name == "equal")
            v[i] = 7;
        else if (name == "organ pipe")
            v[i] = i < n / 2 ? i : n - i;
        else if (name == "few values")
            v[i] = static_cast<int32_t>(random() % 5) - 2;
    }
    return v;
}

class BarSortPatterns : public testing::TestWithParam<const char*> {};

TEST_P(BarSortPatterns, AgreesWithStdSort)
{
    for (const int n : {0, 1, 2, 3, 4, 5, 7, 100, 1001, 1000000}) {
        std::vector<int32_t> ours = Pattern(GetParam(), n);
        std::vector<int32_t> expected = ours;
        std::sort(expected.begin(), expected.end());
        BarSort(ours.data(), n, sizeof(int32_t), &BarCompareInt32);
        ASSERT_EQ(ours, expected) << n << " elements";
    }
}

INSTANTIATE_TEST_SUITE_P(Arrays, BarSortPatterns,
                         testing::Values("random", "sorted", "reversed", "equal", "organ pipe", "few values"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

TEST(BarSort, AnInputThatFillsTheFirstSortsStackIsSortedWhole)
{
    const std::vector<int32_t> input = adversary::Input(1000);
    std::vector<int32_t> first = input;
    EXPECT_FALSE(FirstSort(first.data(), 1000, sizeof(int32_t), &BarCompareInt32));
    EXPECT_FALSE(std::is_sorted(first.begin(), first.end())); // the fault this input shows

    std::vector<int32_t> ours = input;
    BarSort(ours.data(), 1000, sizeof(int32_t), &BarCompareInt32);
    std::vector<int32_t> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ours, expected);
}

// Equal keys show the order the sort leaves: it must be the first sort's
// wherever that one's stack sufficed.
TEST(BarSort, LeavesEqualElementsInTheFirstSortsOrder)
{
    // key has to come first, because byKey hands the item's address to a comparison of int32_t
    // values. index keeps the starting position, which tells items of equal key apart.
    struct Item {
        int32_t key;
        int32_t index;
    };
    auto byKey = [](const void* a, const void* b) { return BarCompareInt32(a, b); };
    for (const int n : {2, 3, 10, 5000}) {
        std::mt19937 random(n);
        std::vector<Item> input(n);
        for (int i = 0; i < n; ++i)
            input[i] = {static_cast<int32_t>(random() % 7), i};
        std::vector<Item> first = input;
        // Had it stopped on a full stack, its order would be no reference.
        ASSERT_TRUE(FirstSort(first.data(), n, sizeof(Item), byKey));
        std::vector<Item> ours = input;
        BarSort(ours.data(), n, sizeof(Item), byKey);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(ours[i].index, first[i].index) << n << " elements, at " << i;
    }
}

TEST(BarSort, SmallPartsFollowTheirRules)
{
    // Two: exchanged only when the first compares greater.
    int32_t two[] = {5, 5};
    int calls = 0;
    // A lambda without captures can still reach a static, so the count goes through this pointer.
    static int* counter = nullptr;
    counter = &calls;
    auto counting = [](const void* a, const void* b) {
        ++*counter;
        return BarCompareInt32(a, b);
    };
    BarSort(two, 2, sizeof(int32_t), counting);
    EXPECT_EQ(calls, 1);
    // Three: the median-of-three step alone orders every arrangement.
    int32_t values[] = {1, 2, 3};
    do {
        int32_t three[3];
        std::memcpy(three, values, sizeof three);
        calls = 0;
        BarSort(three, 3, sizeof(int32_t), counting);
        EXPECT_TRUE(std::is_sorted(three, three + 3));
        EXPECT_LE(calls, 3);
    } while (std::next_permutation(values, values + 3));
}

TEST(BarSort, SortsElementsOfAnySize)
{
    struct Wide {
        int32_t key;
        char payload[200]; // wider than any exchange buffer of old
    };
    std::vector<Wide> items(500);
    std::mt19937 random(7);
    for (Wide& w : items) {
        w.key = static_cast<int32_t>(random() % 1000);
        // The conversion keeps the low byte: a key of 300 fills the payload with 44.
        std::memset(w.payload, static_cast<char>(w.key), sizeof w.payload);
    }
    BarSort(items.data(), static_cast<int>(items.size()), sizeof(Wide), &BarCompareInt32);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            ASSERT_LE(items[i - 1].key, items[i].key);
        }
        ASSERT_EQ(items[i].payload[199], static_cast<char>(items[i].key)); // moved whole
    }
    char a[300], b[300];
    std::memset(a, 'a', sizeof a);
    std::memset(b, 'b', sizeof b);
    BarSwap(a, b, sizeof a);
    EXPECT_EQ(std::string(a, sizeof a), std::string(300, 'b'));
    EXPECT_EQ(std::string(b, sizeof b), std::string(300, 'a'));
}

TEST(BarSort, ComparisonsOrderTheirTypesAndNeverAnswerZero)
{
    const int16_t s[] = {-300, 200, 200};
    EXPECT_EQ(BarCompareInt16(&s[0], &s[1]), -1);
    EXPECT_EQ(BarCompareInt16(&s[1], &s[0]), 1);
    EXPECT_EQ(BarCompareInt16(&s[1], &s[2]), 1);
    // 65000 read as a signed 16-bit number would be -536 and come before 200.
    const uint16_t u[] = {200, 65000};
    EXPECT_EQ(BarCompareUInt16(&u[0], &u[1]), -1);
    EXPECT_EQ(BarCompareUInt16(&u[1], &u[0]), 1);
    const int32_t i[] = {-70000, 70000};
    EXPECT_EQ(BarCompareInt32(&i[0], &i[1]), -1);
    EXPECT_EQ(BarCompareInt32(&i[0], &i[0]), 1);
    const float f[] = {-0.5f, 0.25f};
    EXPECT_EQ(BarCompareFloat(&f[0], &f[1]), -1);
    EXPECT_EQ(BarCompareFloat(&f[1], &f[0]), 1);

    // Frames: 8 bytes, then left, top, right, bottom.
    struct Frame {
        char head[8];
        int16_t left, top, right, bottom;
    };
    Frame a{{}, -5, 40, 0, 0}, b{{}, 30, 10, 0, 0};
    // The sort moves pointers to frames, so the comparisons receive the address of such a pointer.
    Frame* pa = &a;
    Frame* pb = &b;
    EXPECT_EQ(BarCompareFrameLeft(&pa, &pb), -1);
    EXPECT_EQ(BarCompareFrameTop(&pa, &pb), 1);
    EXPECT_EQ(BarCompareFrameLeftDescending(&pa, &pb), 1);
    EXPECT_EQ(BarCompareFrameTopDescending(&pa, &pb), -1);
    EXPECT_EQ(BarCompareFrameLeft(&pa, &pa), 1);
    // Equal frames give 1 in both directions, so the descending comparison is not the ascending
    // one negated.
    EXPECT_EQ(BarCompareFrameLeftDescending(&pa, &pa), 1);

    std::vector<Frame> frames = {{{}, 9, 0, 0, 0}, {{}, -2, 0, 0, 0}, {{}, 4, 0, 0, 0}};
    std::vector<Frame*> order = {&frames[0], &frames[1], &frames[2]};
    BarSort(order.data(), 3, sizeof(Frame*), &BarCompareFrameLeft);
    EXPECT_EQ(order[0]->left, -2);
    EXPECT_EQ(order[2]->left, 9);
}

} // namespace
