#pragma once
// Pieces of the grouping of bar fragments: the link test of two bar
// fragments with its limits, the vertical overlap of two boxes, and the
// debug writer that saves a packed bitmap as a BMP file.

#include <cstdint>

struct BarFragment;
struct DibInfo;

// An item box: values 1 to 4 (x from, x to, y from, y to) place the items
// of one grouping kind; left, top, right, bottom place all others.
struct ClustBox {
    int16_t v[4];
    int16_t left, top, right, bottom;
};

// The limits of the bar fragment link, set by the caller before grouping.
struct FragLinkLimits {
    int32_t topDiffMax;     // largest top difference, exclusive
    int32_t bottomDiffMax;  // largest bottom difference, exclusive
    int32_t gapMax;         // largest horizontal gap, exclusive
    double overlapRatio;    // the overlap must exceed this share of the shorter height
    double widthRatio;      // widths whose quotient reaches this do not link
};
FragLinkLimits& BarFragLinkLimits();

// Whether two bar fragments stand side by side at one height (their boxes
// n and m; the fragments themselves are not read).
bool FragmentLink(const BarFragment* a, const BarFragment* b, const ClustBox* n, const ClustBox* m);

// The smaller bottom minus the larger top.
int BoxVerticalOverlap(const ClustBox* a, const ClustBox* b);

// Saves the bitmap as it lies in memory behind a BMP file header; the
// header's image size is set for an uncompressed bitmap. 1 written, 0 not.
int WriteDibBmp(DibInfo* dib, const char* path);
