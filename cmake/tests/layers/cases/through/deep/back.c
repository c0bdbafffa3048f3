/* Names a folder, then climbs out of it and on. */
#include <through/../../high/include/high.h>

int back(void) { return high(); }
