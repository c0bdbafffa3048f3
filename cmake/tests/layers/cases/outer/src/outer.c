#include "../inner/inner.h"

int outer(void) { return inner(); }
