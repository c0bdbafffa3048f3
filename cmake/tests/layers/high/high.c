int high(void) { return 2; }
