#pragma once
// Scanners over 8-bit text. A space is a byte from 1 to 32: NUL ends every
// scan, and the bytes from 128 up (Cyrillic letters among them) are never
// spaces. Each returns the first byte at or after p that does not match;
// the n forms look at no more than n bytes. A NULL p gives NULL.

#include <cstdint>

#include "grulen_export.h"

GRULEN_EXPORT char* skip_spaces(char* p);
GRULEN_EXPORT char* skip_digits(char* p);
GRULEN_EXPORT char* skip_nspaces(char* p, uint32_t n);
GRULEN_EXPORT char* skip_ndigits(char* p, uint32_t n);
