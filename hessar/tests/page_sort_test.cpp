/*
 * Tests two promises of StableSort: whatever the comparison answers, no entry is lost or doubled,
 * and entries with equal keys stay in the order they came in.
 */
#include "page_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using hessar::StableSort;

std::vector<int> Numbers(int count)
{
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        numbers[static_cast<std::size_t>(i)] = i;
    return numbers;
}

// A comparison that is no ordering at all may put entries anywhere, but
// each stays once and none is read from outside the list.
TEST(StableSort, AnyComparisonGivesAPermutation)
{
    // The fixed seed gives the same coin tosses on each run. The "coin" lambda holds the generator
    // by reference, so its state moves on from call to call.
    std::mt19937 random(7);
    const std::vector<std::pair<const char*, std::function<bool(int, int)>>> comparisons = {
        {"always", [](int, int) { return true; }},
        {"never", [](int, int) { return false; }},
        {"coin", [&random](int, int) { return random() % 2 == 0; }},
    };
    for (const auto& [name, less] : comparisons) {
        for (const int count : {0, 1, 2, 17, 100}) {
            std::vector<int> numbers = Numbers(count);
            StableSort(numbers, less);
            // Sorting the result puts a permutation back to 0, 1, 2 and so on, so a lost or
            // doubled entry shows as a difference.
            std::sort(numbers.begin(), numbers.end());
            EXPECT_EQ(numbers, Numbers(count)) << name << " " << count;
        }
    }
    std::vector<int> kept = Numbers(9);
    StableSort(kept, [](int, int) { return false; });
    EXPECT_EQ(kept, Numbers(9)) << "nothing less: the order stays";
}

TEST(StableSort, EqualKeysKeepTheirOrder)
{
    // Key 0 has a, c, g, key 1 has d, f and key 3 has b, e, which joined give "acgdfbe".
    std::vector<std::pair<int, char>> items = {{0, 'a'}, {3, 'b'}, {0, 'c'}, {1, 'd'}, {3, 'e'}, {1, 'f'}, {0, 'g'}};
    StableSort(items, [](const auto& x, const auto& y) { return x.first < y.first; });
    std::string order;
    for (const auto& item : items)
        order += item.second;
    EXPECT_EQ(order, "acgdfbe");
}

} // namespace
