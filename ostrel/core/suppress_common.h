#pragma once
// The numbered methods of DibSupressColorsCommon that work on any depth:
// rectangle morphology (65, 66), the border image between seeds (67) and
// resampling to a resolution (68). Each returns a new bitmap or null.

#include <hh/geometry16.h>

#include "ostrel/dib_info.h"

DibInfo* CommonMorphology(DibInfo& in, bool opening, int count1, const unsigned char (*colours1)[3],
                          const tagRect32* zone);
DibInfo* CommonSeedBorders(DibInfo& in, int count1, const unsigned char (*colours1)[3], const tagRect32* zone);
DibInfo* CommonResample(DibInfo& in, int count1, const unsigned char (*colours1)[3], int count2,
                        const unsigned char (*colours2)[3], tagRect32* zone);
