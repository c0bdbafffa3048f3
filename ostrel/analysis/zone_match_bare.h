#pragma once
// The placement sums of a grey zone search without offset, threshold or
// one-sided method: each row of a placement adds its absolute byte
// differences, which the formula and the packed rows of zone_differ.h give
// alike, and a placement stops after the row that takes it above a limit
// that is not negative. Summed a reference row at a time for all placements
// of the placement row at once: the order of the additions differs from
// DifferSum's, never a placement's sum.

#include <cstdint>

// Whether the sums of a we x he reference fit the packed counts: 16-bit
// row sums and 32-bit totals.
bool BareMatchFits(int we, int he);

// out[x] for the placements x = 0 .. testWidth - we of the test rows
// (testRow0 and the he - 1 rows below it, testStep bytes apart) with AVX2;
// the caller checks the processor and BareMatchFits. False, nothing
// written, when working storage cannot be had.
bool GreyBareMatchRowAvx2(int64_t* out, const uint8_t* testRow0, int testStep, int testWidth,
                          const uint8_t* referenceRow0, int referenceStep, int we, int he, int64_t limit);
