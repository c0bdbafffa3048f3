// The outside reader's view of a page.

#include "barpages/bar_pages.h"
#include "barpages/zxing_format.h"

#include <ZXing/ReadBarcode.h>

#include <win/dib_stride.h>
#include <win/types.h>

#include <vector>

namespace barpages {

// Reads a drawn page back with zxing-cpp, restricted to the one format its Kind maps to. ZxingRead
// flattens the page into an 8-bit luminance buffer, taken from either the grey or the 1-bit
// bitmap, and returns the decoded bytes, or nullopt when the kind has no reader or no valid symbol
// is found.
ZXing::BarcodeFormat ZxingFormat(Kind kind)
{
    switch (kind) {
    case Kind::Pdf417: return ZXing::BarcodeFormat::PDF417;
    case Kind::Aztec: return ZXing::BarcodeFormat::Aztec;
    case Kind::Codabar: return ZXing::BarcodeFormat::Codabar;
    case Kind::Code39: return ZXing::BarcodeFormat::Code39;
    case Kind::Code128: return ZXing::BarcodeFormat::Code128;
    case Kind::Ean8: return ZXing::BarcodeFormat::EAN8;
    case Kind::Ean13: return ZXing::BarcodeFormat::EAN13;
    case Kind::Interleaved2of5: return ZXing::BarcodeFormat::ITF;
    case Kind::Industrial2of5: break;
    }
    return ZXing::BarcodeFormat::None;
}

std::optional<std::string> ZxingRead(const Page& page, Kind kind, bool blackWhite)
{
    const ZXing::BarcodeFormat format = ZxingFormat(kind);
    // An empty format set would make zxing-cpp try every format, so a kind without a reader must
    // stop here.
    if (format == ZXing::BarcodeFormat::None)
        return std::nullopt;
    std::vector<uint8_t> luminance(size_t(page.Width()) * size_t(page.Height()));
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            luminance[size_t(y) * size_t(page.Width()) + size_t(x)] =
                blackWhite ? (page.Ink(x, y) ? 0 : 255) : page.GreyAt(x, y);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    // Keeps the start and stop letters: A40156B would otherwise come back as 40156.
    hints.setReturnCodabarStartEnd(true);
    const ZXing::Result result = ZXing::ReadBarcode(
        {luminance.data(), page.Width(), page.Height(), ZXing::ImageFormat::Lum}, hints);
    if (!result.isValid())
        return std::nullopt;
    return std::string(result.bytes().begin(), result.bytes().end());
}

} // namespace barpages
