#pragma once
// The owner of every value made during one property operation, and the map
// of named values that such an operation works on. When the pool goes, its
// values go with it, whether the operation ended normally or by an error.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <korvat/property/value.h>
#include <korvat_export.h>

namespace korvat {

// Names in byte order (std::string compares bytes as unsigned), values owned
// by a CValuePool. Inserting a name that is present keeps the first entry.
using PropertyMap = std::map<std::string, CValue*>;

class KORVAT_EXPORT CValuePool {
public:
    CValuePool();
    ~CValuePool();
    CValuePool(const CValuePool&) = delete;
    CValuePool& operator=(const CValuePool&) = delete;

    // Each value lives until the pool is destroyed. A position of -1 says
    // the value was not read from a text.
    CIntValue* MakeInt(int32_t value, int32_t position = -1);
    CRangeValue* MakeRange(int32_t low, int32_t high, int32_t position = -1);
    CStringValue* MakeString(std::string_view text, int32_t position = -1);
    COldValue* MakeOld(int32_t position = -1);

    std::size_t Count() const { return values.size(); }

private:
    template <typename Value>
    Value* Keep(std::unique_ptr<Value> value);

    std::vector<std::unique_ptr<CValue>> values;
};

} // namespace korvat
