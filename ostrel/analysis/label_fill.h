#pragma once
// Numbering the connected regions of 32-bit maps.
//
// A region is filled run by run with a stack of pending runs on the heap,
// so a region as large as the page costs no call depth.

#include <cstdint>

#include "core/bmp.h"

// Labels from 1, in the order in which each region's first pixel comes in a
// scan of rows from the top, each from the left, every connected region of
// pixels of one non-zero value; four neighbours unless `eight`. The label
// map is cleared first unless `keep`, and labelled pixels are never
// relabelled. The number of regions; 0 when the views differ in size or the
// fill runs out of memory.
int LabelComponents(const Bmp<uint32_t>& labels, const Bmp<uint32_t>& values, bool eight, bool keep);

// The same for the sink regions (code 0) of a flow map.
int FlowLabelBasins(const Bmp<uint32_t>& labels, const Bmp<uint32_t>& flow, bool eight, bool keep);
