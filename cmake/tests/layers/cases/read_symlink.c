#include <high.h>

int read_symlink(void) { return high(); }
