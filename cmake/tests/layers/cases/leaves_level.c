#include "../low/src/private.h"

int leaves_level(void) { return LOW_PRIVATE; }
