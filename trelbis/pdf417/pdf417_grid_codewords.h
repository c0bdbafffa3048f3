#pragma once
// The codewords of a PDF417 symbol read from its module map: the start and
// stop patterns found (or recovered) among the map's columns, the data
// between them cut out, and every row's 17-module stretches looked up.

#include "pdf417/pdf417_records.h"

#include <cstdint>

// Cuts both maps to the data between the start and stop patterns and fixes
// every codeword's first module dark and last light. False, with the last
// error set, when either pattern is missing, the data is 50 columns or
// narrower or not a whole number of codewords, or too many codewords begin
// or end wrongly.
bool FindStartStop(ModuleMap* levels, ModuleMap* greys);

// Reads one map row into codewords (-1 where a codeword is not read);
// *count is columns / 17, stored before anything else is checked. False
// for bad arguments, more codewords than the capacity, or a codeword left
// unread.
bool ReadGridRow(int16_t* codewords, int16_t* count, int16_t capacity, int32_t row, uint8_t* levelRow,
                 const uint8_t* greyRow, int32_t columns);

// 0 when the data area was found and every row read into the record; -1
// when the start or stop is missing. A map of more rows or codewords than
// the record holds is refused (-1, last error -1) before anything is
// written.
int ReadGridCodewords(Pdf417SymbolRecord* symbol);
