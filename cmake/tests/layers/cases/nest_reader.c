#include <part.h>

int nest_reader(void) { return part(); }
