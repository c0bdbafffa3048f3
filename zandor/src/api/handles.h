#pragma once
// Handles as the exported calls carry them (uint32_t, the empty text -1 as
// 0xFFFFFFFF) and as the pack object takes them (int32_t): the same 32 bits.

#include <cstdint>

namespace zandor::api {

constexpr int32_t In(uint32_t handle)
{
    return static_cast<int32_t>(handle);
}

constexpr uint32_t Out(int32_t handle)
{
    return static_cast<uint32_t>(handle);
}

} // namespace zandor::api
