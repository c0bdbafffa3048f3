/*
 * Keeps two in-memory indexes: sorted value lists under sorted keys, and a list of images in
 * arrival order with a hash map from each image to its list node. The value lists are searched by
 * halving, so every insertion must leave them ascending and free of duplicates. The image list and
 * its map change together, so that an image is in both or in neither.
 */
#include "handle_tables.h"

#include <algorithm>
#include <iterator>

namespace zandor {

HandleMultimap::Values& HandleMultimap::ValuesOf(uint32_t key)
{
    // Tables are built in record order, in which keys mostly come rising,
    // as when the frames of one image follow each other: the last key is
    // tried first, where no search is needed.
    if (!map.empty() && map.rbegin()->first == key)
        return map.rbegin()->second;
    // The hint spares a key above the last one the search through the tree.
    if (map.empty() || map.rbegin()->first < key)
        return map.emplace_hint(map.end(), key, Values{})->second;
    return map[key];
}

void HandleMultimap::Insert(uint32_t key, uint32_t value)
{
    Values& values = ValuesOf(key);
    // With 3 and 7 stored, 9 is pushed at the back, 5 is searched for and lands before 7, and a
    // second 7 is dropped.
    if (values.empty() || values.back() < value) {
        values.push_back(value);
        return;
    }
    const auto at = std::lower_bound(values.begin(), values.end(), value);
    if (at == values.end() || *at != value)
        values.insert(at, value);
}

void HandleMultimap::Erase(uint32_t key, uint32_t value)
{
    const auto found = map.find(key);
    if (found == map.end())
        return;
    Values& values = found->second;
    const auto at = std::lower_bound(values.begin(), values.end(), value);
    if (at == values.end() || *at != value)
        return;
    values.erase(at);
    // A key goes with its last value, since Has looks only for the key.
    if (values.empty())
        map.erase(found);
}

const HandleMultimap::Values& HandleMultimap::Of(uint32_t key) const
{
    // Shared by all missing keys, so that a reference can be returned for them too.
    static const Values none;
    const auto found = map.find(key);
    return found == map.end() ? none : found->second;
}

void UnlinkedImages::Clear()
{
    order.clear();
    where.clear();
}

void UnlinkedImages::Append(uint32_t image)
{
    if (Contains(image))
        return;
    // A list iterator stays valid while other nodes come and go, so Remove needs no walk through
    // the list.
    order.push_back(image);
    where.emplace(image, std::prev(order.end()));
}

void UnlinkedImages::Remove(uint32_t image)
{
    const auto found = where.find(image);
    if (found == where.end())
        return;
    order.erase(found->second);
    where.erase(found);
}

uint32_t UnlinkedImages::After(uint32_t image) const
{
    const auto found = where.find(image);
    if (found == where.end())
        return 0;
    const auto next = std::next(found->second);
    return next == order.end() ? 0 : *next;
}

uint32_t UnlinkedImages::Before(uint32_t image) const
{
    const auto found = where.find(image);
    if (found == where.end() || found->second == order.begin())
        return 0;
    return *std::prev(found->second);
}

uint32_t FirstCommon(const HandleMultimap::Values& a, const HandleMultimap::Values& b)
{
    // The shorter list is looked up in the longer one.
    const auto& shorter = a.size() <= b.size() ? a : b;
    const auto& longer = a.size() <= b.size() ? b : a;
    uint32_t first = 0;
    // Ascending order makes the first hit the smallest: {2, 5, 9} and {1, 5, 7, 9} give 5.
    for (uint32_t value : shorter) {
        if (std::binary_search(longer.begin(), longer.end(), value)) {
            first = value;
            break;
        }
    }
    return first;
}

} // namespace zandor
