#include "record_swap.h"

#include <algorithm>

namespace korvat {

void SwapRecords(void* records, std::size_t count, std::size_t recordSize, std::span<const SwapRun> runs)
{
    auto* record = static_cast<unsigned char*>(records);
    for (std::size_t i = 0; i < count; ++i, record += recordSize) {
        for (const SwapRun& run : runs) {
            unsigned char* number = record + run.offset;
            for (unsigned n = 0; n < run.count; ++n, number += run.width)
                std::reverse(number, number + run.width);
        }
    }
}

} // namespace korvat
