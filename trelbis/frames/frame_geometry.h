#pragma once
// Frames moved by a slope (a tangent) or a skew (1/1024 radian): points
// turned about the origin and boxes moved with their turned centres, their
// size kept.

#include "frames/frame_file.h"

#include <hh/geometry16.h>

#include <cstdint>

struct SkarboServices;
struct SkarboTreeNode;

struct FramePoint32 {
    int32_t x, y;
};

double TanOf(double angle);

// (x, y) becomes (x cos + y sin, -x sin + y cos), the angle atan(slope),
// cos and sin as floats, the results truncated.
void RotatePointBySlope(tagPoint16* p, float slope);
// Turned by minus the skew.
void RotatePointBack(tagPoint16* p, int32_t skew);
// The box moved with its centre turned by minus the skew.
void MoveRectWithCentre(tagRect16* r, int32_t skew);

// Frame boxes moved with their centres. 1; RotateFramesBySkew gives 0 for
// a skew of 0 and moves nothing.
int RotateFramesBySlope(BarFrame* const* frames, int32_t n, float slope);
int RotateFramesBySkew(BarFrame* const* frames, int32_t n, int32_t skew);

// Moves frames[0 .. last] as RotateFramesBySlope does and then, unless mode
// is -1, back by the smallest displacement on each axis, so that no frame
// moves left or up of where the least moved one went. Mode 1 moves
// points[0 .. lastPoint] the same way. 0 for |slope| below 0.001 (nothing
// moves), else 1.
int RotateFramesToPositive(BarFrame* const* frames, int32_t last, float slope, int mode, FramePoint32* points,
                           int32_t lastPoint);

tagRect16 FrameBox(const BarFrame* frame);

// The services DrawFrameBox draws through; none unless a debugging host
// sets them.
SkarboServices*& BarFrameDrawServices();
// Draws the frame's box moved by the skew, when services are set.
void DrawFrameBox(uint32_t colour, int32_t skew, const BarFrame* frame, int thickness, SkarboTreeNode* node);
