#pragma once
// The encoder's exported entry point, declared for its own tests; the
// barcode library finds it by name instead.

#include "azten/azten.h"
#include "azten32_export.h"

extern "C" AZTEN32_EXPORT HGLOBAL waAztecEncode(tagAztecEncodeParm* parm, int32_t* height, int32_t* width,
                                                unsigned char** bits);
