/* Climbs out of whatever include folder holds it. */
#include <../high/high.h>

int angle(void) { return high(); }
