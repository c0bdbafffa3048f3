#include "symbols.h"

#include "result_entry.h"
#include "symbol_text.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <string>

namespace quillan {

namespace {

using ZXing::BarcodeFormat;

void FillEntry(const ZXing::Result& result, const SymbolText& text, tagBarResultEntry& entry)
{
    const size_t size = std::min<size_t>(text.bytes.size(), INT32_MAX);
    if (text.binary)
        BarPutBinaryPiece(&entry, text.bytes.data(), static_cast<int32_t>(size));
    else
        SplitResultText(text.bytes.c_str(), &entry);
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

int ReadSymbols(const GreyPage& page, int32_t code, tagBarResultList* list, Refusal* refusal)
{
    list->count = 0;
    *refusal = Refusal{};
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
        if (!result.isValid())
            continue;
        const SymbolText text = EngineText(result);
        if (text.refusal == 0) {
            FillEntry(result, text, list->entries[list->count++]);
        } else if (refusal->count++ == 0) {
            refusal->code = text.refusal;
            refusal->eci = text.eci;
        }
    }
    return list->count;
}

} // namespace quillan
