#pragma once
// Creation of bitmaps inside the library.

#include "ostrel/dib_info.h"

// A new zeroed bitmap with the width, signed height and resolution of
// `like`, which the caller has checked, in `bits` bits per pixel: what the
// workers mean by "a new bitmap like this one". Null on failure.
DibInfo* CreateLike(const DibInfo& like, int bits);
