/* Not beside the file: the compiler takes it from the include folder. */
#include "../high/include/high.h"

int quoted(void) { return high(); }
