#include "../high/high.h"

int climb(void) { return high(); }
