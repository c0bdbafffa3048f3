#include <generated.h>

int read_generated(void) { return high(); }
