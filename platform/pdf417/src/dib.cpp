#include "dib.h"

#include "win/dib_stride.h"
#include "win/types.h"

#include <cstring>

namespace pdf417 {

namespace {

constexpr int kColours = 2;
constexpr size_t kBitsOffset = sizeof(BITMAPINFOHEADER) + kColours * sizeof(RGBQUAD);

void WriteHeader(const Request& request, const DibGeometry& geometry, uint8_t* block)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = geometry.width;
    header.biHeight = geometry.height;  // positive: bottom row first
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biSizeImage = geometry.lineBytes * static_cast<uint32_t>(geometry.height);
    header.biXPelsPerMeter = request.xPelsPerMeter;
    header.biYPelsPerMeter = request.yPelsPerMeter;
    header.biClrUsed = kColours;
    header.biClrImportant = kColours;
    std::memcpy(block, &header, sizeof header);

    const RGBQUAD colours[kColours] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(block + sizeof header, colours, sizeof colours);
}

// A bar is a run of clear bits: index 0 is black.
void ClearBits(uint8_t* line, int from, int count)
{
    for (int x = from; x < from + count; ++x)
        line[x >> 3] &= static_cast<uint8_t>(~(0x80u >> (x & 7)));
}

} // namespace

std::optional<DibGeometry> MeasureDib(const ModuleMatrix& matrix, const ModuleSize& module, std::string* why)
{
    const int64_t quiet = int64_t{kQuietModules} * module.moduleWidth;
    const int64_t width = int64_t{matrix.width()} * module.moduleWidth + 2 * quiet;
    const int64_t height = int64_t{matrix.rows()} * module.rowHeight + 2 * quiet;
    const int64_t lineBytes = static_cast<int64_t>(DibStride(static_cast<uint64_t>(width), 1));
    const int64_t blockBytes = static_cast<int64_t>(kBitsOffset) + lineBytes * height;
    if (blockBytes > static_cast<int64_t>(kMaxDibBytes)) {
        *why = "a bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large";
        return std::nullopt;
    }
    return DibGeometry{static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<uint32_t>(lineBytes),
                       static_cast<size_t>(blockBytes)};
}

void PaintDib(const ModuleMatrix& matrix, const Request& request, const DibGeometry& geometry, uint8_t* block)
{
    WriteHeader(request, geometry, block);
    uint8_t* bits = block + kBitsOffset;
    std::memset(bits, 0xFF, geometry.blockBytes - kBitsOffset);

    const int moduleWidth = request.module.moduleWidth;
    const int rowHeight = request.module.rowHeight;
    const int quiet = kQuietModules * moduleWidth;
    for (int row = 0; row < matrix.rows(); ++row) {
        uint8_t* first = nullptr;  // the symbol row's first pixel line, drawn once and copied
        for (int pixelRow = 0; pixelRow < rowHeight; ++pixelRow) {
            const int top = quiet + row * rowHeight + pixelRow;
            uint8_t* line = bits + static_cast<size_t>(geometry.height - 1 - top) * geometry.lineBytes;
            if (first) {
                std::memcpy(line, first, geometry.lineBytes);
                continue;
            }
            for (int x = 0; x < matrix.width(); ++x) {
                if (matrix.dark(x, row))
                    ClearBits(line, quiet + x * moduleWidth, moduleWidth);
            }
            first = line;
        }
    }
}

} // namespace pdf417
