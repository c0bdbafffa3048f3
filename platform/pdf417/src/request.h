#pragma once
// The encoder record checked and turned into plain values, so that nothing
// past this point reads the caller's bytes.

#include "pdf417/pdf417.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pdf417 {

// Columns, rows and level as the caller asks for them; 0 columns or rows
// leaves the choice to the encoder.
struct SymbolShape {
    int columns = 0;
    int rows = 0;
    int securityLevel = 0;
};

// Pixel sizes of the drawing: one module is moduleWidth pixels wide, one row
// rowHeight pixels high.
struct ModuleSize {
    int moduleWidth = 0;
    int rowHeight = 0;
};

struct Request {
    std::string dataPath;
    SymbolShape shape;
    ModuleSize module;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
};

// The record as a Request, or nothing and the reason in *why. The path must
// end within its 256 bytes; every number must lie in its range.
std::optional<Request> ReadRequest(const tagPdf417CoderParm& parm, std::string* why);

// A module wider or a row higher than this is no printer's barcode; the
// bound also keeps every size computed from them far inside 32 bits.
inline constexpr int kMaxModulePixels = 255;

} // namespace pdf417
