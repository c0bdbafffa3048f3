#pragma once
// The page's own word on a skew: the dark edge points counted along lines
// of one slope make a projection profile, whose counts pile up on few lines
// when the slope follows the text lines and spread out when it crosses
// them. Read over every slope the estimator's histogram holds, the profile
// says where the text lines run and whether that direction stands out.

#include "analysis/skew_estimate.h"
#include "core/bmp.h"
#include "core/stack.h"

struct SkewProfilePeak {
    bool clear = false;   // narrow, and no other direction rises half as high
    double slope = 0;     // in 1/1024: the middle of the slopes where the profile stands at half its rise or more
    double halfWidth = 0; // in 1/1024: half the span of those slopes
};

// The profile's peak over the slopes -399..399 of the dark edge points
// taken on `view` with the page median `median`. Not clear when there is no
// point or the profile is flat.
SkewProfilePeak ReadSkewProfile(const Stack<SkewPoint>& points, const Bmp<unsigned char>& view, int median);
