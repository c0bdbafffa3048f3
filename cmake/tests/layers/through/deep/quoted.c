/* Not beside the file: the compiler takes it from an include folder. */
#include "../include/high.h"

int quoted(void) { return high(); }
