#include <low/low.h>
#include <low_config.h>
#include <shared_low.h>
#define SYSTEM_HEADER <stdio.h>
#include SYSTEM_HEADER

int low(void) { return LOW_VALUE + SHARED_LOW; }
