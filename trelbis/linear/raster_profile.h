#pragma once
// Black-pixel profiles of a zone's byte rows along slanted scan lines: one
// entry per scan line, each scan line running from the top edge of a turned
// rectangle to its bottom edge.

#include <cstdint>

#include <hh/geometry16.h>

// Entries of each of the three profile buffers.
inline constexpr int32_t kBarProfileEntries = 4096;

// Profile buffer 0, 1 or 2. They are library globals, so that a second
// segmentation can reuse the profile that the first one chose.
uint16_t* BarProfileBuffer(int which);

// The integer state of a Bresenham walk along one line, normalised to run
// towards the growing major coordinate (y when |dx| < |dy|, else x).
struct BarLineStepper {
    int32_t x, y;
    int32_t endMajor;
    int32_t adx, ady;
    int32_t incStraight; // 2 * minor
    int32_t incDiagonal; // 2 * (minor - major)
    int32_t error;
    int32_t minorStep;   // +1 or -1
    bool xMajor;
};

void LineInit(BarLineStepper* line, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Moves to the next point along the major axis; 1 once past the end point.
// A walk visits the start point first and stops after the end point.
int LineStep(BarLineStepper* line);

// The corners P0 = (left, top), P1 = (left, bottom), P2 = (right, bottom),
// P3 = (right, top), each rotated by the skew about the page origin and
// clamped into the clip rectangle (lower bound first).
void RotatedRectCorners(tagPoint16 topLeft, tagPoint16 bottomRight, tagPoint16 clipTopLeft,
                        tagPoint16 clipBottomRight, int skew, tagPoint16 corners[4]);

inline constexpr int16_t kProfileOutside = -1;   // corners outside the zone, or edges that do not pair
inline constexpr int16_t kProfileTooLong = -20;  // the capacity does not hold the profile

// The black bytes along the scan lines between the edges P0 -> P3 and
// P1 -> P2 of `corners`, one entry per step along them; rows are the zone
// (zoneTopLeft .. zoneBottomRight) one byte a pixel, 1 black. An upright
// rectangle gives one entry per column, one turned by a right angle one
// entry per row. 0, kProfileOutside or kProfileTooLong.
int16_t CalcHistSlop(const tagPoint16 corners[4], uint16_t* profile, int16_t* count, int32_t capacity,
                     const uint8_t* const* rows, tagPoint16 zoneTopLeft, tagPoint16 zoneBottomRight);
