#pragma once
// A stable sort that stays within its range for any comparison, also one
// that is not a strict weak ordering (the positions of overlapping fields
// give such a one): entries that neither comparison puts first keep their
// order.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace hessar {

// Bottom-up merge sort: each merge reads every entry of both runs exactly
// once, whatever `less` answers, and takes the right entry only when it is
// less than the left one.
template <class T, class Less>
void StableSort(std::vector<T>& items, Less less)
{
    const std::size_t n = items.size();
    std::vector<T> merged;
    merged.reserve(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        merged.clear();
        for (std::size_t from = 0; from < n; from += 2 * width) {
            const std::size_t middle = std::min(from + width, n), to = std::min(from + 2 * width, n);
            std::size_t left = from, right = middle;
            while (left < middle && right < to)
                merged.push_back(less(items[right], items[left]) ? std::move(items[right++]) : std::move(items[left++]));
            while (left < middle)
                merged.push_back(std::move(items[left++]));
            while (right < to)
                merged.push_back(std::move(items[right++]));
        }
        items.swap(merged);
    }
}

} // namespace hessar
