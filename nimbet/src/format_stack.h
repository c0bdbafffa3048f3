#pragma once
// A stack of format records picked from one of the two tables: the records
// a file dialog lists.

#include <cstdint>
#include <span>

#include "grulen/tag_stack.h"
#include "nimbet/nimbet.h"

namespace nimbet {

class FormatStack : public TagStack<tagNimbetFormat> {
public:
    // The records of `table` that carry every flag of `required`, in table
    // order.
    FormatStack(std::span<const tagNimbetFormat> table, uint32_t required = 0);

    // 1 when the stack is bad or could not take every record it should hold.
    int operator!() const { return TagStack::operator!() || !complete_; }

    // The index of the first record with that format number, or -1.
    int32_t Find(uint32_t number) const;
    // That record's flags, 0 when there is none.
    uint32_t FlagsOf(uint32_t number) const;

private:
    bool complete_ = true;
};

} // namespace nimbet
