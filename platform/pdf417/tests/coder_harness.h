#pragma once
// Drives Pdf417_Coder the way the printing side does: a data file, a 552-byte
// record written field by field at its offsets, and the returned DIB read
// back pixel by pixel and through zxing-cpp.

#include "pdf417/pdf417.h"

#include <ZXing/Result.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf417_testing {

// The record's fields, defaulting to what the printing side sends at 300 dpi.
struct Record {
    std::string dataPath;
    int32_t columns = PDF417_COLUMNS;
    int32_t rows = PDF417_ROWS;
    int32_t securityLevel = PDF417_SECURITY_LEVEL;
    int32_t moduleWidth = 6;
    int32_t moduleHeight = 6;
    int32_t xDpi = 300;
    int32_t yDpi = 300;
};

// The record as 552 little-endian bytes, laid out by offset rather than
// through tagPdf417CoderParm so that the struct itself is under test.
std::array<uint8_t, 552> RecordBytes(const Record& record);

struct DibDeleter {
    void operator()(BITMAPINFOHEADER* dib) const;
};
using DibPtr = std::unique_ptr<BITMAPINFOHEADER, DibDeleter>;

struct CoderResult {
    int result = -1;
    DibPtr dib;
};

CoderResult RunCoder(const std::array<uint8_t, 552>& record);
CoderResult RunCoder(const Record& record);

// The DIB as 8-bit grey, top row first, through its own colour table.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool dark(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] < 128; }
    // Length of the run of pixels of the same colour as (x, y), going right or down.
    int runRight(int x, int y) const;
    int runDown(int x, int y) const;
};

GreyImage ToGrey(const BITMAPINFOHEADER& dib);

// Collects the engine's console lines while it lives, instead of stderr.
class ConsoleRecorder {
public:
    ConsoleRecorder();
    ~ConsoleRecorder();
    ConsoleRecorder(const ConsoleRecorder&) = delete;
    ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// The first PDF417 symbol zxing-cpp finds, or an invalid result.
ZXing::Result Decode(const GreyImage& image);

// Raw bytes of the decoded content: what the symbol's codewords carry,
// without any character set interpretation.
std::vector<uint8_t> DecodedBytes(const ZXing::Result& result);

} // namespace pdf417_testing
