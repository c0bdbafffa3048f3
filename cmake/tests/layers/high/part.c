int high_part(void) { return 4; }
