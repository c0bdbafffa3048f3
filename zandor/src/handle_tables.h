#pragma once
// The in-memory tables of the extended pack: ordered multi-maps from one
// handle to others, and the list of images that have no link. They are
// rebuilt from the link and frame files at every open and never written.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

namespace zandor {

// Keys in ascending order; the values of one key ascending too, each pair
// at most once. Record numbers are appended in rising order, so building
// the table from a file costs one push per pair.
class HandleMultimap {
public:
    using Values = std::vector<uint32_t>;

    void Clear() { map.clear(); }
    // Nothing happens for a pair already there.
    void Insert(uint32_t key, uint32_t value);
    // Nothing happens for a pair that is not there.
    void Erase(uint32_t key, uint32_t value);
    // The values of `key`, ascending; empty when it has none.
    const Values& Of(uint32_t key) const;
    bool Has(uint32_t key) const { return map.find(key) != map.end(); }

    const std::map<uint32_t, Values>& All() const { return map; }

private:
    Values& ValuesOf(uint32_t key);

    std::map<uint32_t, Values> map;
};

// The images without a link, in the order in which they lost their last
// one (or were registered).
class UnlinkedImages {
public:
    void Clear();
    // At the end; an image already listed keeps its place.
    void Append(uint32_t image);
    void Remove(uint32_t image);
    bool Contains(uint32_t image) const { return where.find(image) != where.end(); }
    std::size_t Size() const { return order.size(); }
    // 0 for none. Step from an image that is listed.
    uint32_t First() const { return order.empty() ? 0 : order.front(); }
    uint32_t Last() const { return order.empty() ? 0 : order.back(); }
    uint32_t After(uint32_t image) const;
    uint32_t Before(uint32_t image) const;

private:
    std::list<uint32_t> order;
    std::unordered_map<uint32_t, std::list<uint32_t>::iterator> where;
};

// The first value the two ascending lists share, 0 for none.
uint32_t FirstCommon(const HandleMultimap::Values& a, const HandleMultimap::Values& b);

} // namespace zandor
