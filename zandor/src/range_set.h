#pragma once
// A set of byte ranges of one file, kept merged: what a commit has already
// saved of a file, or what later writes of a journal cover.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>

namespace zandor {

class RangeSet {
public:
    void Clear() { ranges.clear(); }

    // Calls gap(from, to) for each part of [from, to) outside the set, in
    // order, while it gives true. false when a call gave false.
    template <typename Gap>
    bool ForEachGap(int64_t from, int64_t to, Gap gap) const
    {
        auto next = ranges.upper_bound(from);
        if (next != ranges.begin() && std::prev(next)->second > from)
            --next;
        for (int64_t at = from; at < to; ++next) {
            const int64_t gapEnd = next == ranges.end() ? to : std::min(to, next->first);
            if (at < gapEnd && !gap(at, gapEnd))
                return false;
            if (next == ranges.end())
                break;
            at = std::max(at, next->second);
        }
        return true;
    }

    // Whether any byte of [from, to) lies in the set.
    bool Overlaps(int64_t from, int64_t to) const
    {
        if (from >= to)
            return false;
        const auto next = ranges.upper_bound(from);
        if (next != ranges.begin() && std::prev(next)->second > from)
            return true;
        return next != ranges.end() && next->first < to;
    }

    void Add(int64_t from, int64_t to)
    {
        if (from >= to)
            return;
        auto first = ranges.upper_bound(from);
        if (first != ranges.begin() && std::prev(first)->second >= from)
            --first;
        auto last = first;
        while (last != ranges.end() && last->first <= to) {
            from = std::min(from, last->first);
            to = std::max(to, last->second);
            ++last;
        }
        ranges.erase(first, last);
        ranges.emplace(from, to);
    }

private:
    std::map<int64_t, int64_t> ranges; // start -> end
};

} // namespace zandor
