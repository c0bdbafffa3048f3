#pragma once
// The first PDF417 symbol zxing-cpp finds on a page image, as the bytes it
// carries. Tests that read printed barcodes back include this and link
// ZXing::ZXing and Qt6::Gui themselves.

#include <QImage>
#include <ZXing/ReadBarcode.h>

#include <optional>
#include <string>

namespace engine_testing {

inline std::optional<std::string> ReadPdf417(const QImage& page)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    const ZXing::Result result = ZXing::ReadBarcode(
        {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
    if (!result.isValid())
        return std::nullopt;
    return std::string(result.bytes().begin(), result.bytes().end());
}

} // namespace engine_testing
