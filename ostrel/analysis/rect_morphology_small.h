#pragma once
// Rectangle morphology for small windows in one pass down the zone, on the
// packed rows: the column result of row y (the op over rows y - dy .. y +
// dy) goes into a row padded with the neutral byte, and the row result of
// that row straight into the destination. Each output byte then costs an
// op a row and a column of the window instead of the block scheme's three
// ops and two more passes over the zone, which is less up to radius
// kSmallWindowRadius. Called by BmpMorph after its checks, with radii
// already cut to the zone; the same bytes as the block scheme.

#include "analysis/rect_morphology.h"

inline constexpr int kSmallWindowRadius = 4;

// Both radii at most kSmallWindowRadius, at least one of them positive;
// out may be in (the same view). False, nothing written, when working
// storage cannot be had.
template <typename Tag, typename T>
bool SmallWindowMorph(const Bmp<T>& out, const Bmp<T>& in, int dx, int dy);
