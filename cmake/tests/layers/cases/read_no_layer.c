#include "../loose/loose.h"

int read_no_layer(void) { return LOOSE; }
