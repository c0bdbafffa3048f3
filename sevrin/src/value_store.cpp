#include "value_store.h"

#include <array>
#include <cstring>

namespace sevrin {

bool UnsignedByteLess::operator()(std::string_view a, std::string_view b) const
{
    const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
    const int order = shorter == 0 ? 0 : std::memcmp(a.data(), b.data(), shorter);  // memcmp compares unsigned
    return order < 0 || (order == 0 && a.size() < b.size());
}

ValueMap* SlotValues(int type)
{
    static std::array<ValueMap, kSlotCount> maps;
    if (type < 0 || type >= kSlotCount)
        return nullptr;
    return &maps[static_cast<std::size_t>(type)];
}

} // namespace sevrin
