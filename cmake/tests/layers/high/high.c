#include "include/high.h"
#include <low/low.h>
#include "private.h"

int high(void) { return low() + LOW_PRIVATE; }
