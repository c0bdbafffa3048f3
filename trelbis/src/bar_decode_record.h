#pragma once
// The decode record that the symbology readers fill: one per recognition
// call, reused for every cluster of bars.

#include <cstdint>

#include <hh/geometry16.h>

struct BarDecodeRecord {
    char szResult[4096]; // the text read; pieces separated by '|'
    tagRect16 rect;      // the cluster's box in ideal coordinates
    int16_t type;        // symbology code; autodetection puts the one it found
    uint8_t quality;     // 255 before decoding
};
