#include "request.h"

#include <algorithm>
#include <cstring>

namespace pdf417 {

namespace {

// Beyond this a dpi value is a garbage word, not a device.
constexpr int32_t kMaxDpi = 100000;

bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

int32_t PelsPerMeter(int32_t dpi)
{
    // One inch is 0.0254 m; rounded to the nearest pixel.
    return static_cast<int32_t>((int64_t{dpi} * 10000 + 127) / 254);
}

} // namespace

std::optional<Request> ReadRequest(const tagPdf417CoderParm& parm, std::string* why)
{
    const void* end = std::memchr(parm.dataPath, '\0', sizeof parm.dataPath);
    if (!end) {
        *why = "the data file path has no terminating zero within 256 bytes";
        return std::nullopt;
    }
    Request request;
    request.dataPath.assign(parm.dataPath, static_cast<const char*>(end));
    if (request.dataPath.empty()) {
        *why = "the data file path is empty";
        return std::nullopt;
    }

    const int32_t columns = parm.columns;
    const int32_t rows = parm.rows;
    const int32_t level = parm.securityLevel;
    if (columns != 0 && !InRange(columns, 1, 30)) {
        *why = "columns " + std::to_string(columns) + " outside 0-30";
        return std::nullopt;
    }
    if (rows != 0 && !InRange(rows, 3, 90)) {
        *why = "rows " + std::to_string(rows) + " outside 0 and 3-90";
        return std::nullopt;
    }
    if (!InRange(level, 0, 8)) {
        *why = "error-correction level " + std::to_string(level) + " outside 0-8";
        return std::nullopt;
    }
    request.shape = {columns, rows, level};

    const int32_t moduleWidth = parm.moduleWidth;
    const int32_t moduleHeight = parm.moduleHeight;
    if (!InRange(moduleWidth, 1, kMaxModulePixels) || !InRange(moduleHeight, 1, kMaxModulePixels)) {
        *why = "module size " + std::to_string(moduleWidth) + " x " + std::to_string(moduleHeight) +
               " pixels outside 1-" + std::to_string(kMaxModulePixels);
        return std::nullopt;
    }
    request.module = {moduleWidth, std::max(moduleHeight, 3 * moduleWidth)};

    const int32_t xDpi = parm.xDpi;
    const int32_t yDpi = parm.yDpi;
    if (!InRange(xDpi, 1, kMaxDpi) || !InRange(yDpi, 1, kMaxDpi)) {
        *why = "resolution " + std::to_string(xDpi) + " x " + std::to_string(yDpi) + " dpi outside 1-" +
               std::to_string(kMaxDpi);
        return std::nullopt;
    }
    request.xPelsPerMeter = PelsPerMeter(xDpi);
    request.yPelsPerMeter = PelsPerMeter(yDpi);
    return request;
}

} // namespace pdf417
