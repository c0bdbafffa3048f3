#include "../../high/include/high.h"

static inline int detail(void) { return high(); }
