#include "../high/include/high.h"

int leaves(void) { return high(); }
