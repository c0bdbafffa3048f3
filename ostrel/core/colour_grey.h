#pragma once
// The shape every colour-to-grey export shares: a 24-bit input, a zone taken
// clamped or as it stands, a new grey bitmap of the zone's size with the
// input's resolution, and a worker from the zone's colour view into it.

#include <hh/geometry16.h>

#include "core/bmp.h"

enum class ZoneRule {
    kClamped,    // cut to the bitmap as DibCopyZone cuts it; empty: null
    kAsItStands, // whole within the bitmap, corners in order; otherwise null
};

using ColourToGreyWorker = bool (*)(const Bmp<unsigned char>& grey, const Bmp<Rgb<unsigned char>>& colour,
                                    const void* context);

// The new grey bitmap, or null for a refused or non-24-bit input, an empty
// zone, a failed worker or lack of memory (nothing is then left behind).
DibInfo* ColourToGrey(DibInfo* in, const tagRect32* zone, ZoneRule rule, ColourToGreyWorker worker,
                      const void* context);

// A colour list's first entry as a pixel, or null for no list.
const Rgb<unsigned char>* ColourOf(const unsigned char (*colours)[3]);
