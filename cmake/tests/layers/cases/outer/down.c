#include "inner/inner.h"

int down(void) { return inner(); }
