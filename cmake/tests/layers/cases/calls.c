int high(void);

int calls(void) { return high(); }
