#pragma once
// Hue and chroma of ink colours, their histograms and peaks. Colours are
// bytes b0, b1, b2 (blue, green, red).
//
// Hue: atan2(sqrt 3 (b1 - b0), 2 b2 - b1 - b0), red at 0, yellow at pi / 3,
// green at 2 pi / 3, blue at -2 pi / 3. Its bin among n: n (h / 2 / 3.142 +
// 0.5) + 0.5 truncated and limited to 0..n - 1; the half turn is 3.142,
// not pi, so hues near pi reach n and are limited.
// Chroma: the colour's distance from the grey diagonal over its byte sum, 1
// for a primary, 0.5 for a secondary, 0 for grey and black; its bin c n +
// 0.5 truncated and limited the same way.

#include <cstdint>

#include "core/bmp.h"

double ColourHue(const uint8_t colour[3]);
double ColourChroma(const uint8_t colour[3]);
// The hue as a fraction of the turn, 0 at -pi and 0.5 at red.
double HueFraction(double hue);
int HueBin(double hue, int n);
int ChromaBin(double chroma, int n);

// hist[hue bin] += chroma^2 over the pixels whose byte sum / 768 lies in
// margin..1 - margin and whose chroma is at least chromaMinimum; then every
// bin becomes ln(bin + 1) and max the largest bin, at least 1.
void HueHistogram(double& max, double* hist, int n, double margin, double chromaMinimum,
                  const Bmp<Rgb<unsigned char>>& in);
// rows[hue bin][chroma bin] += chroma^2 over the pixels of byte sum
// 48..716 and chroma at least 0.01; then logarithms and max as above.
void HueChromaHistogram(double& max, double* const* rows, int n, const Bmp<Rgb<unsigned char>>& in);

// The highest bin above the threshold, then the highest remaining at least
// `separation` bins from it, each search clearing the bin it found with its
// falling flanks (linear, not circular). -1 for none. Changes hist.
void TwoHuePeaks(int& first, int& second, double* hist, int n, double threshold, int separation);
// The chroma bin of the largest sum above the threshold over the hue rows
// hueBin - halfWidth .. hueBin + halfWidth taken circularly; -1 for none.
void ChromaPeakInHueBand(int& out, const double* const* rows, int n, int hueBin, double threshold, int halfWidth);

// The colour of byte sum 255 whose (chroma, hue fraction) lies nearest to
// (chroma, hue), the first found of equals; hue is not taken circularly.
void ColourForHueChroma(uint8_t out[3], double hue, double chroma);
