#include "grulen/geometry/round_div.h"

#include "arith.h"
#include "grulen/assert_report.h"

int32_t RoundDiv(int32_t n, int32_t d)
{
    if (!GRULEN_ASSERT(d))
        return 0;
    return grulen_geometry::wrap32(grulen_geometry::roundDiv64(n, d));
}
