#include <high.h>
#include <low/low.h>

int main(void) { return high() + low(); }
