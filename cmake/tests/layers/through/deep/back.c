/* Names a folder, then climbs out of it and on: read from here, it would
   stay in this folder. */
#include <through/../../high/high.h>

int back(void) { return high(); }
