#pragma once
// Per-channel statistics of colour zones and the channel filters that turn
// colour into grey. Results are per channel in pixel byte order (blue, green,
// red).

#include "core/bmp.h"

// The unbiased variance of each channel. False, nothing written, for a zone
// of fewer than two pixels.
bool RgbZoneVariance(const Bmp<Rgb<unsigned char>>& in, double out[3]);
// The unbiased covariance of each channel between a and b at the same
// places, over a's width and height (b at least as large). False, nothing
// written, for fewer than two pixels.
bool RgbZoneCovariance(const Bmp<Rgb<unsigned char>>& a, const Bmp<Rgb<unsigned char>>& b, double out[3]);

// The rounded mean of each channel over the 2r + 1 rows around every pixel,
// the top and bottom rows repeated beyond the edges. In may be out. False,
// nothing written, for r < 1, a window of 2r + 1 rows not lower than the
// view, differing sizes, or no memory.
bool RgbBoxMeanVertical(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int r);

// Grey = largest byte + ((largest - smallest) * a >> 8), at most 255; over
// out's width and height.
void RgbToGreyMaxChroma(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in, int a);

// Green over blue, less three quarters of the correction grey, offset by
// 192 and clipped to 0..255; then closed over 1 x 5 pixels so that thin dark
// gaps across the strokes fill. Over out's width and height.
bool RgbGreenExcess(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in,
                    const Bmp<unsigned char>& correction);
