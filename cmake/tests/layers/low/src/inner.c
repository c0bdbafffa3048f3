/* Climbs, but stays in its library's folder. */
#include "../low.h"

int inner(void) { return low(); }
