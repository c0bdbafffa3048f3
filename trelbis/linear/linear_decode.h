#pragma once
// From measured widths to text: the reader of the field's symbology, or
// every reader whose bar count fits when the symbology is not known.

#include <cstdint>

#include <trelbis/recog.h>

#include "recognition/bar_decode_record.h"

// The bars' top and bottom lines (medians of their ideal tops and bottoms)
// and the guard line, where EAN's guard bars end; 0 when there is none.
struct BarLines {
    int32_t top;
    int32_t bottom;
    int32_t unused;
    int32_t guard;
};

// Reads n bars by the field's code: 1 to 6 the reader of that symbology,
// 0 autodetection, any other nothing. 1 or more when a text was decoded;
// kLinearRefused for a symbol read whole whose text the engine cannot carry
// (the last error says why); otherwise 0. Unless a text was decoded the
// decode text is empty.
int DecodeWidths(const int32_t* widths, const double* real, int32_t n, BarLines lines, const tagBarField* field,
                 BarDecodeRecord* decode);

// With a guard line only EAN; otherwise Codabar, Code 39, Code 128,
// Interleaved and Industrial 2 of 5 in turn, each when n fits it. The code
// that read, or refused what it read, goes into decode->type. 1,
// kLinearRefused, or 0 when none read.
int AutodetectType(const int32_t* widths, const double* real, int32_t n, bool guard, const tagBarField* field,
                   BarDecodeRecord* decode);
