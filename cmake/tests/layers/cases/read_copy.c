#include <high.h>

int read_copy(void) { return high(); }
