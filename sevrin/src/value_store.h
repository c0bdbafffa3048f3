#pragma once
// The field values a client hands over by field name, one ordered map per
// form-type slot. Names compare byte by byte as unsigned characters, so a
// map iterates in ascending byte order (the barcode text is built in that
// order).

#include <map>
#include <string>
#include <string_view>

namespace sevrin {

struct UnsignedByteLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

using ValueMap = std::map<std::string, std::string, UnsignedByteLess>;

inline constexpr int kSlotCount = 256;

// The map of a slot; nullptr for a type outside 0 to 255.
ValueMap* SlotValues(int type);

} // namespace sevrin
