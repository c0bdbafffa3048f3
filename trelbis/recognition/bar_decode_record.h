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
    uint8_t ResultRS;    // PDF417: 0 clean, 1 corrected, 2 BAR_RS_FAILED
    int16_t corrected;   // PDF417: codewords the correction changed
    int32_t binaryCount; // bytes in szResult when it holds binary data, else 0
    int16_t refusal;     // PDF417: the symbol was read but its text refused, with this error code
};

inline constexpr uint8_t BAR_RS_FAILED = 2;
