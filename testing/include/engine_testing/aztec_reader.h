#pragma once
// Reading Aztec symbols back with zxing-cpp, the independent oracle. Tests
// that include this link ZXing::ZXing themselves, which brings ZX_USE_UTF8,
// so that zxing-cpp gives its texts in UTF-8.

#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine_testing {

// A grey page, one byte a pixel, 0 black and 255 white.
struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Draws a grid of modules (dark(x, y) true for a dark one) at `scale` pixels
// a module on a white margin of `margin` modules, as a reader needs it.
inline GreyPage DrawModules(int columns, int rows, const std::function<bool(int x, int y)>& dark, int scale = 4,
                            int margin = 4)
{
    GreyPage page;
    page.width = (columns + 2 * margin) * scale;
    page.height = (rows + 2 * margin) * scale;
    page.pixels.assign(static_cast<size_t>(page.width) * page.height, 255);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (dark(x, y))
                for (int py = 0; py < scale; ++py)
                    for (int px = 0; px < scale; ++px)
                        page.pixels[static_cast<size_t>((margin + y) * scale + py) * page.width +
                                    (margin + x) * scale + px] = 0;
    return page;
}

// What zxing-cpp reads in an Aztec symbol.
struct AztecReading {
    std::string bytes;                  // the data as they stand
    std::optional<std::string> eciText; // the data in UTF-8 by the ECI that names their
                                        // character set; nothing without an ECI
};

// The first Aztec symbol zxing-cpp finds, or nothing.
inline std::optional<AztecReading> ReadAztecSymbol(const GreyPage& page)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Aztec);
    const ZXing::Result result =
        ZXing::ReadBarcode({page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum}, hints);
    if (!result.isValid())
        return std::nullopt;
    AztecReading reading{std::string(result.bytes().begin(), result.bytes().end()), std::nullopt};
    if (result.hasECI())
        reading.eciText = result.text();
    return reading;
}

// The bytes of the first Aztec symbol zxing-cpp finds, or nothing.
inline std::optional<std::string> ReadAztec(const GreyPage& page)
{
    const std::optional<AztecReading> reading = ReadAztecSymbol(page);
    return reading ? std::optional<std::string>(reading->bytes) : std::nullopt;
}

} // namespace engine_testing
