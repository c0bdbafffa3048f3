/* A folder of the lower layer inside one of the upper: it may not reach up. */
#include "../top.h"

static inline int part(void)
{
    return top();
}
