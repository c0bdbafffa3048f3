#include "format_stack.h"

#include "format_tables.h"

namespace nimbet {

FormatStack::FormatStack(std::span<const tagNimbetFormat> table, uint32_t required)
{
    for (const tagNimbetFormat& record : table) {
        if ((record.flags & required) != required)
            continue;
        uint32_t index = 0;
        if (!Push(&record, index)) {
            complete_ = false;
            return;
        }
    }
}

int32_t FormatStack::Find(uint32_t number) const
{
    for (uint32_t i = 0; i < GetCurCnt(); ++i)
        if (formatNumber((*this)[i]) == number)
            return int32_t(i);
    return -1;
}

uint32_t FormatStack::FlagsOf(uint32_t number) const
{
    const int32_t i = Find(number);
    return i < 0 ? 0 : (*this)[uint32_t(i)].flags;
}

} // namespace nimbet
