#include "symbols.h"

#include "result_entry.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <string>

namespace quillan {

namespace {

using ZXing::BarcodeFormat;

// Text pieces end at their first zero byte, so data that holds one, or
// that zxing-cpp does not take for text, goes whole as binary.
bool IsBinary(const ZXing::Result& result)
{
    const ZXing::ByteArray& bytes = result.bytes();
    const auto type = result.contentType();
    return type == ZXing::ContentType::Binary || type == ZXing::ContentType::Mixed ||
           std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end();
}

void FillEntry(const ZXing::Result& result, tagBarResultEntry& entry)
{
    const ZXing::ByteArray& bytes = result.bytes();
    if (IsBinary(result)) {
        BarPutBinaryPiece(&entry, bytes.data(), static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)));
    } else {
        const std::string text(bytes.begin(), bytes.end());
        SplitResultText(text.c_str(), &entry);
    }
    const ZXing::Position& position = result.position();
    int left = position[0].x, right = position[0].x, top = position[0].y, bottom = position[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, position[i].x);
        right = std::max(right, position[i].x);
        top = std::min(top, position[i].y);
        bottom = std::max(bottom, position[i].y);
    }
    entry.rect[0] = left;
    entry.rect[1] = top;
    entry.rect[2] = right;
    entry.rect[3] = bottom;
    entry.code = CodeOf(result.format());
}

} // namespace

ZXing::BarcodeFormats FormatsOf(int32_t code)
{
    switch (code) {
    case BAR_ANY:
        return BarcodeFormat::Codabar | BarcodeFormat::EAN8 | BarcodeFormat::EAN13 | BarcodeFormat::Code39 |
               BarcodeFormat::Code128 | BarcodeFormat::ITF | BarcodeFormat::PDF417 | BarcodeFormat::Aztec;
    case BAR_CODABAR:
        return BarcodeFormat::Codabar;
    case BAR_EAN:
        return BarcodeFormat::EAN8 | BarcodeFormat::EAN13;
    case BAR_CODE39:
        return BarcodeFormat::Code39;
    case BAR_CODE128:
        return BarcodeFormat::Code128;
    case BAR_I2OF5:
        return BarcodeFormat::ITF;
    case BAR_PDF417:
        return BarcodeFormat::PDF417;
    case BAR_AZTEC:
        return BarcodeFormat::Aztec;
    default:
        return BarcodeFormat::None;
    }
}

int32_t CodeOf(BarcodeFormat format)
{
    switch (format) {
    case BarcodeFormat::Codabar:
        return BAR_CODABAR;
    case BarcodeFormat::EAN8:
    case BarcodeFormat::EAN13:
        return BAR_EAN;
    case BarcodeFormat::Code39:
        return BAR_CODE39;
    case BarcodeFormat::Code128:
        return BAR_CODE128;
    case BarcodeFormat::ITF:
        return BAR_I2OF5;
    case BarcodeFormat::PDF417:
        return BAR_PDF417;
    case BarcodeFormat::Aztec:
        return BAR_AZTEC;
    default:
        return BAR_ANY;
    }
}

int ReadSymbols(const GreyPage& page, int32_t code, tagBarResultList* list)
{
    list->count = 0;
    const ZXing::BarcodeFormats formats = FormatsOf(code);
    if (formats.empty() || page.width <= 0 || page.height <= 0)
        return 0;
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setMaxNumberOfSymbols(BAR_MAX_RESULTS);
    hints.setReturnCodabarStartEnd(true); // as the library's own Codabar reader gives them
    const ZXing::Results results = ZXing::ReadBarcodes(
        {page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum, page.width}, hints);
    for (const ZXing::Result& result : results) {
        if (list->count == BAR_MAX_RESULTS)
            break;
        if (result.isValid())
            FillEntry(result, list->entries[list->count++]);
    }
    return list->count;
}

} // namespace quillan
