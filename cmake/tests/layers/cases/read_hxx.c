#include "hxx/detail.hxx"

int read_hxx(void) { return detail(); }
