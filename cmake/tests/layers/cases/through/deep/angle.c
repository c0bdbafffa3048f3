/* Climbs out of the include folder that holds it. */
#include <../high/include/high.h>

int angle(void) { return high(); }
