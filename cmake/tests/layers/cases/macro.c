#define HIGH_HEADER "../high/include/high.h"
#include HIGH_HEADER

int macro(void) { return high(); }
