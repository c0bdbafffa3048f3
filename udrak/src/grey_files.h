#pragma once
// Grey images read from and written to image files through the image-file
// library. Results: 1 success, 0 failure, the failure also told on the base
// library's console.

#include "fotrex/grey2xx.h"

// Reads page 1 (GcntReadFilePage: the given page) of the file into image.
int GcntReadFile(TGrey2xx* image, const char* path);
int GcntReadFilePage(TGrey2xx* image, const char* path, short page);

// Writes image to the file in the image-file library's format number
// (0: the one the file name's extension names).
int GcntWriteFile(TGrey2xx* image, const char* path, int format);
