#pragma once
// In-place recoding of 8-bit Russian text between code page 866 ("Rus Dos"),
// Windows-1251 ("Rus Win") and Mac Cyrillic, code page 10007 ("Rus Mac").
//
// A recoding table is 256 byte offsets: byte b becomes (b + table[b]) mod
// 256, so an offset of 0 keeps the byte. The built-in tables carry every
// character that both code pages hold to its place in the target, and pair
// the remaining bytes one-to-one, so recoding there and back gives every
// byte back unchanged.
//
// A registry maps a pair of code-page names to a table. It starts with
// Mac->Dos, Dos->Mac, Win->Dos and Dos->Win (no Win<->Mac pair) and holds at
// most 32 pairs. Names are compared by their first 8 characters. The registry
// keeps the caller's pointer: a registered table must outlive its use.

#include <cstdint>

#include "grulen_export.h"

inline constexpr const char kCodePageDos[] = "Rus Dos";
inline constexpr const char kCodePageWin[] = "Rus Win";
inline constexpr const char kCodePageMac[] = "Rus Mac";

// 0 added; 1 the registry is full; 2 the pair has a table already (it stays);
// -1 a NULL name or table (reported).
GRULEN_EXPORT int add_recoding_table(const char* from, const char* to, const unsigned char* table);

// The table of the pair, first registered first; NULL when none.
GRULEN_EXPORT const unsigned char* getRecodingTable(const char* from, const char* to);

// Recodes the NUL-terminated s (or n bytes of it) with the pair's table;
// 1, or 0 when the pair has none and s is left as it was.
GRULEN_EXPORT int one2another(char* s, const char* from, const char* to);
GRULEN_EXPORT int one2anothern(char* s, uint32_t n, const char* from, const char* to);

// Recodes every byte before the terminating NUL, each read once, so a byte
// recoded into 0 does not end the text early; returns s. The n form recodes
// n bytes, NULs included. A NULL s gives NULL; a NULL table is reported and
// changes nothing.
GRULEN_EXPORT unsigned char* yyy2xxx(unsigned char* s, const unsigned char* table);
GRULEN_EXPORT unsigned char* yyy2xxxn(unsigned char* s, uint32_t n, const unsigned char* table);

// yyy2xxx and yyy2xxxn with the built-in tables.
GRULEN_EXPORT unsigned char* dos2win(unsigned char* s);
GRULEN_EXPORT unsigned char* win2dos(unsigned char* s);
GRULEN_EXPORT unsigned char* dos2mac(unsigned char* s);
GRULEN_EXPORT unsigned char* mac2dos(unsigned char* s);
GRULEN_EXPORT unsigned char* dos2winn(unsigned char* s, uint32_t n);
GRULEN_EXPORT unsigned char* win2dosn(unsigned char* s, uint32_t n);
GRULEN_EXPORT unsigned char* dos2macn(unsigned char* s, uint32_t n);
GRULEN_EXPORT unsigned char* mac2dosn(unsigned char* s, uint32_t n);
