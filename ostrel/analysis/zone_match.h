#pragma once
// The search for the placements of a reference zone inside a larger test
// zone whose difference sums are local minima: every placement (x, y), 0 <=
// x <= Wt - We, 0 <= y <= Ht - He, is summed as the difference sums of
// zone_differ.h do, and the local minima within a radius r are kept in a
// list sorted by ascending sum. Each kept result lowers the acceptance limit
// to the sum of the list's last entry, so placements that cannot enter the
// list stop after a few rows.
//
// Brightness compensation gives each placement the offset that moves the
// window's mean onto the reference's: c = (reference sum - window sum +
// N / 2) / N, N = We He, truncating. Colour: compensation 1 takes one offset
// from the channel means, any other non-zero value one per channel.

#include <cstdint>

#include "core/bmp.h"
#include "ostrel/dib_compare.h"

// The setup values of a search, as the export passes them.
struct MatchSetup {
    uint32_t limitLow;
    int32_t limitHigh;
    int method; // 0 absolute, 1 one-sided
    int compensation;
    int radius;
    int threshold;
};

// The number of results stored in results[0..n - 1]; -1, nothing written,
// for n < 1, a null array, a test zone smaller than the reference, r < 0 or
// another method.
int GreyMatchZoneSearch(SDibMatch* results, int n, const Bmp<unsigned char>& test,
                        const Bmp<unsigned char>& reference, const MatchSetup& setup);
int RgbMatchZoneSearch(SDibMatch* results, int n, const Bmp<Rgb<unsigned char>>& test,
                       const Bmp<Rgb<unsigned char>>& reference, const MatchSetup& setup);

// The sums of the placements x = 0..Wt - We of the test view's top rows into
// out[x], with the limit passed; `columnSums` (three integers a column, the
// running sums of GreyColumnSums over the view's first He rows) and
// `referenceSums` serve the compensation. 1, or -1 for another method or a
// test view smaller than the reference.
int GreyMatchRow(int64_t* out, const Bmp<unsigned char>& test, const Bmp<unsigned char>& reference,
                 const int64_t* columnSums, const int64_t referenceSums[3], const MatchSetup& setup);
int RgbMatchRow(int64_t* out, const Bmp<Rgb<unsigned char>>& test, const Bmp<Rgb<unsigned char>>& reference,
                const int64_t* columnSums, const int64_t referenceSums[3], const MatchSetup& setup);

// Clears x1 - x0 entries of three integers, adds each pixel of columns
// x0..x1 - 1, rows y0..y1 - 1 to its column's entry (grey: the first
// integer; colour: one per channel; 64-bit, so no page overflows them) and turns the entries into running sums
// from left to right. Colour with compensation 1 then replaces each column's
// three sums by their rounded mean. Nothing without a buffer.
void GreyColumnSums(int64_t* sums, const Bmp<unsigned char>& view, int x0, int y0, int x1, int y1,
                    int compensation);
void RgbColumnSums(int64_t* sums, const Bmp<Rgb<unsigned char>>& view, int x0, int y0, int x1, int y1,
                   int compensation);

// Keeps list[0..*count - 1] sorted by ascending value with at most n
// entries: a value above the last entry's is appended while there is room;
// any other goes after the entries of equal value, the last entry dropping
// off a full list (so on a full list a value equal to the last replaces it). The value of the last entry in use; -1, nothing changed,
// when *count is negative or above n.
int64_t MatchListInsert(SDibMatch* list, int n, int* count, int x, int y, int64_t value);
