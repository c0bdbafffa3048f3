/* Climbs, but stays in its library's folder. */
#include "../include/low/low.h"
#include "private.h"

int inner(void) { return low() + LOW_PRIVATE; }
