#pragma once
// The context of a line among the other lines of its form: how much line
// length lies beyond either of its ends and on either side of it. It
// describes a line's neighbourhood without exact coordinates, so that the
// lines of a form can be matched with those found on a scanned page.
//
// A line is given by its position p across its length and its extent a..b
// along it (a < b). The counters of a tagRect32 context are {left, top,
// right, bottom}: left and right count length lying before the line's start
// and after its end (beyond a zone widened by the distance between the two
// lines), top and bottom length on its two sides. The updates only add.

#include <hh/geometry16.h>
#include <korvat_export.h>

// Two lines of the same orientation, into their parallel contexts. For a
// horizontal line top counts lines above it and bottom those below; for a
// vertical one top counts lines to its left and bottom those to its right.
// Collinear lines count only in left and right.
KORVAT_EXPORT void UpdateXXContext(int p1, int a1, int b1, int p2, int a2, int b2, tagRect32& c1, tagRect32& c2);

// A horizontal line (p1, a1, b1) and a vertical one (p2, a2, b2), into their
// cross contexts. In the cross context of a vertical line top counts
// horizontal length to its right and bottom the length to its left.
KORVAT_EXPORT void UpdateXYContext(int p1, int a1, int b1, int p2, int a2, int b2, tagRect32& c1, tagRect32& c2);
