#pragma once
// The colour basis of the hue separation: two ink colours and the grey axis
// as the rows of a 3 x 3 matrix, inverted so that an ink decomposes on it.

#include <cstdint>

// The colour with its ink stretched so that its largest ink component
// reaches about 255; white stays white. Returns out.
uint8_t* StretchColourInk(uint8_t out[3], const uint8_t in[3]);

// Rows ink(p) / |ink(p)|, (1, 1, 1) / sqrt 3, ink(q) / |ink(q)|, then
// inverted in place with pivot tolerance 0.01. False for a white colour or
// a singular basis (the rows are then not a usable inverse).
bool ColourBasisMatrix(const uint8_t p[3], const uint8_t q[3], double* const* rows);
// p is replaced by its ink; rows ink / |ink|, (1, 1, 1) / sqrt 3 and their
// cross product, then inverted as above.
bool ColourBasisMatrixFromOne(uint8_t p[3], double* const* rows);

// Gauss-Jordan inversion in place with column pivoting. False when a pivot
// is not above the tolerance; the matrix is then partly transformed.
bool InvertMatrixInPlace(int n, double* const* a, double tolerance);

// 255 minus the pixel's ink share of the first basis colour, clipped:
// dark where the ink holds much of that colour.
void SeparationValue(const uint8_t pixel[3], const double* const* inverse, uint8_t& out);
