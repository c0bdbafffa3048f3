#include "inner.h"

int inner(void) { return 3; }
