#pragma once
// Tolerances of a restriction or of one side of a link check: one for each
// edge, one for the centre and one for the size, all signed 16-bit. A
// negative tolerance narrows instead of widening.

#include <cstddef>
#include <cstdint>

#include <hh/geometry16.h>
#include <korvat_export.h>

class KORVAT_EXPORT IRstrDelta {
public:
    tagRect16 edge;    // left, top, right and bottom edges
    tagPoint16 center; // centre x and y
    tagPoint16 size;   // width (x) and height (y)

    // Leaves the values unset, as a plain record would.
    IRstrDelta() = default;
    // The centre and the size both take `d`.
    IRstrDelta(const tagRect16& edges, const tagPoint16& d);
    IRstrDelta(const tagRect16& edges, const tagPoint16& centre, const tagPoint16& sizes);

    void Set(const tagRect16& edges, const tagPoint16& d);
    void Set(const tagRect16& edges, const tagPoint16& centre, const tagPoint16& sizes);
};

static_assert(sizeof(IRstrDelta) == 16);
static_assert(offsetof(IRstrDelta, edge) == 0);
static_assert(offsetof(IRstrDelta, center) == 8);
static_assert(offsetof(IRstrDelta, size) == 12);
