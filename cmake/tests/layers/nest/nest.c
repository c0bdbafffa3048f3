#include "low/part.h"

int nest(void) { return part(); }
