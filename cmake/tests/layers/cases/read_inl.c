#include "inl/detail.inl"

int read_inl(void) { return detail(); }
