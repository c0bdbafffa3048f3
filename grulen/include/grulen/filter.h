#pragma once
// A second-order recursive (biquad) filter over single-precision samples:
// a low-pass (second-order Chebyshev, 0.5 dB ripple), its high-pass
// transform, or a band-pass, made digital by the bilinear transform. The
// histogram runs the low-pass forwards and backwards for a smoothing that
// does not shift its peaks.

#include <cstdint>

#include "grulen_export.h"

enum : short {
    FILTER_LOWPASS = -1,
    FILTER_BANDPASS = 0,
    FILTER_HIGHPASS = 1,
};

struct tagFilterParm {
    // Frequencies and the rate share one unit; only their ratios matter.
    float lowFreq;      // the cut-off of the low-pass and high-pass, the lower edge of the band
    float highFreq;     // the upper edge of the band; band-pass only
    float gain;
    uint16_t rate;      // sampling rate
    const float* input;
    float* output;      // may be the input itself
    uint32_t count;     // samples in each array
};

extern "C" {

// Fills p->output from p->input (outputs 0 and 1 are 0, the recurrence
// starts at sample 2) and returns 1. Returns 0 and writes nothing for a NULL
// record or array, a rate of 0, an unknown kind, a low frequency of 0
// (low-pass and high-pass), or a high frequency not above the low one
// (band-pass).
GRULEN_EXPORT int Filter(tagFilterParm* p, short kind);

}
