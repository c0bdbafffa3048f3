#pragma once
// Building barcode images for printing.

#include <trelbis_export.h>

// A packed device-independent bitmap in one locked global memory block: the
// 40-byte header, the colour table, then the bits (the bitmap library's type).
struct DibInfo;

extern "C" {

// Hands the printing side's 552-byte PDF417 encoder record, unread, to the
// encoder. 1 when the encoder built the symbol: *out then addresses the
// bitmap, which the caller paints and releases (GlobalHandle, GlobalUnlock,
// GlobalFree). 0 otherwise, with *out null. No error code is set and no
// console line written here: the encoder reports its own failures.
TRELBIS_EXPORT int BAR_PRN_BuildPdf417_DIB(void* parameters, DibInfo** out);

}
