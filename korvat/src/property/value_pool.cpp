#include "korvat/property/value_pool.h"

namespace korvat {

CValuePool::CValuePool() = default;
CValuePool::~CValuePool() = default;

template <typename Value>
Value* CValuePool::Keep(std::unique_ptr<Value> value)
{
    Value* kept = value.get();
    values.push_back(std::move(value));
    return kept;
}

CIntValue* CValuePool::MakeInt(int32_t value, int32_t position)
{
    return Keep(std::unique_ptr<CIntValue>(new CIntValue(value, position)));
}

CRangeValue* CValuePool::MakeRange(int32_t low, int32_t high, int32_t position)
{
    return Keep(std::unique_ptr<CRangeValue>(new CRangeValue(low, high, position)));
}

CStringValue* CValuePool::MakeString(std::string_view text, int32_t position)
{
    return Keep(std::unique_ptr<CStringValue>(new CStringValue(text, position)));
}

COldValue* CValuePool::MakeOld(int32_t position)
{
    return Keep(std::unique_ptr<COldValue>(new COldValue(position)));
}

} // namespace korvat
