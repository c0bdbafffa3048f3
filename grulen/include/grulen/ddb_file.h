#pragma once
// Device-dependent bitmaps kept in files: a 16-byte header (signature byte 2,
// then 0x80, the width, height and bytes per row as 16-bit values, the
// planes and bits per pixel as bytes) followed by the bitmap's rows as the
// device gives them.
//
// This header brings in the GDI objects of platform/gdi: a library that
// includes it links gdi as well.

#include "gdi/objects.h"
#include "grulen/bin_file.h"
#include "grulen_export.h"

// Writes bmp to a new file at path, which replaces an existing file only
// once complete; 1/0 (a null bitmap is reported and gives 0).
GRULEN_EXPORT int WriteDDB(HBITMAP bmp, const char* path);
// Writes the header and rows of bmp at the file's position; a null bitmap
// writes a header of an empty 1-bit bitmap. A bitmap too large for the
// header's 16-bit sizes is reported and nothing is written. 1/0.
GRULEN_EXPORT int WriteDDB(HBITMAP bmp, BinFile& file);

// A new bitmap from the file at path; NULL when it cannot be opened or read.
GRULEN_EXPORT HBITMAP ReadDDB(const char* path);
// A new bitmap from a header and rows at the file's position. A header that
// does not describe a bitmap GDI can make, or rows the file does not hold,
// give ER_STRUCTURE and NULL before anything is allocated.
GRULEN_EXPORT HBITMAP ReadDDB(BinFile& file);
