#pragma once
// Steepest-descent flow of grey images, and the flow codes that maps of 32
// bits hold per pixel.
//
// A flow code holds the signed column step in its low 16 bits and the
// signed row step in its high 16 bits; 0 is a sink.

#include <cstdint>

#include "core/bmp.h"

// The neighbours in the order in which ties are broken: the four axial ones
// (up, left, right, down), then the diagonals. Weights in 1/256 of a pixel's
// step: the diagonals' drop counts 1 / sqrt(2) of the axial one.
struct FlowNeighbour {
    int dx;
    int dy;
    int weight;
};
inline constexpr FlowNeighbour kFlowNeighbours[8] = {
    {0, -1, 256}, {-1, 0, 256}, {1, 0, 256}, {0, 1, 256},
    {-1, -1, 181}, {1, -1, 181}, {-1, 1, 181}, {1, 1, 181}};

constexpr uint32_t FlowCode(int dx, int dy)
{
    return static_cast<uint32_t>(dy) << 16 | (static_cast<uint32_t>(dx) & 0xFFFFu);
}
constexpr int FlowDx(uint32_t code) { return static_cast<int16_t>(code & 0xFFFFu); }
constexpr int FlowDy(uint32_t code) { return static_cast<int16_t>(code >> 16); }

// Every pixel gets the code of the neighbour with the largest weighted drop
// (level difference x weight) above the threshold trunc(x 256 + 0.5), the
// first in table order on a tie, or 0 when none; four neighbours unless
// `eight`. The number of sinks; 0, nothing written, when the views differ in
// size or x < 0.
int GreyFlowMap(const Bmp<uint32_t>& flow, const Bmp<unsigned char>& grey, double x, bool eight);
