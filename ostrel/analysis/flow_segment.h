#pragma once
// Watershed along flow paths, and the transfer of regions from half to full
// resolution.
//
// Flow maps may come from any caller: every step is checked against the map
// (a code leading outside ends the path as a sink would) and no walk takes
// more steps than the map has pixels, so cycles of codes end.

#include <cstdint>

#include "core/bmp.h"

// Gives every unlabelled pixel the label of the region its flow path drains
// into. A path that ends on itself (a sink, a code leading outside, or a
// cycle) founds a new region, numbered from level + 1. The last label used
// (level when no region was founded); 0 when the views differ in size,
// level < 0, a side reaches 32768 (positions are packed in 16 bits), or the
// path buffer cannot be had.
int FlowWaterSegment(const Bmp<uint32_t>& labels, const Bmp<uint32_t>& flow, int level);

// Every labelled pixel (x, y) of `fine` within twice the coarse size takes
// the coarse label where the coarse flow from (x / 2, y / 2) ends, so fine
// regions draining into one coarse region merge. False, nothing written,
// unless `coarse` and `flow` are each `fine` halved (integer halves), or when
// working storage cannot be had.
bool FlowRePresegment(const Bmp<uint32_t>& fine, const Bmp<uint32_t>& coarse, const Bmp<uint32_t>& flow);
