#include "symbols.h"

#include "page_layers.h"
#include "records/result_entry.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <string>

namespace quillan {

namespace {

using ZXing::BarcodeFormat;

// zxing-cpp 1.4 keeps its assertions in Debian's build, and one of them,
// lineCount() == 1 in Result::operator==, fails whenever ReadBarcodes
// compares a linear symbol gathered from several lines with a later one of
// the same text. It compares every symbol it finds with those found before:
// on a page longer than 500 pixels its own coarser layers read the same
// symbol again and end the process. So each layer is read here with its
// own call, and the symbols of the layers are compared here. Two symbols of
// one text far apart in one layer still meet that assertion; the reading
// runs in a process of its own for that (apart.h).
//
// A coarser layer is there for symbols the page does not show sharply
// (blurred, or blocky from enlarging). On it a linear symbol read on two or
// three lines is about as often a ghost as the symbol itself, so it is taken
// from there only when four lines agree; on the page itself two do, as
// zxing-cpp has it. (A photo of an EAN-13 enlarged by 1.5 to 6 times in
// 481 ways: 278 pages read instead of 290, a ghost's text on none instead
// of 2, 6 refused for a ghost instead of 12.)
constexpr int kLinesOnThePage = 2;
constexpr int kLinesOnACoarserLayer = 4;

ZXing::DecodeHints Hints(ZXing::BarcodeFormats formats, int scale)
{
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryDownscale(false);
    hints.setMinLineCount(scale == 1 ? kLinesOnThePage : kLinesOnACoarserLayer);
    hints.setMaxNumberOfSymbols(BAR_MAX_RESULTS);
    hints.setReturnCodabarStartEnd(true); // as the library's own Codabar reader gives them
    return hints;
}

std::string Identity(const ZXing::Result& result)
{
    const ZXing::ByteArray& bytes = result.hasECI() ? result.bytesECI() : result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

Symbol ToSymbol(const ZXing::Result& result, int scale)
{
    Symbol symbol;
    symbol.code = CodeOf(result.format());
    symbol.identity = Identity(result);
    symbol.text = EngineText(result, symbol.code);
    const ZXing::Position& position = result.position();
    int left = position[0].x, right = position[0].x, top = position[0].y, bottom = position[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, position[i].x);
        right = std::max(right, position[i].x);
        top = std::min(top, position[i].y);
        bottom = std::max(bottom, position[i].y);
    }
    symbol.rect[0] = left * scale;
    symbol.rect[1] = top * scale;
    symbol.rect[2] = right * scale + scale - 1;
    symbol.rect[3] = bottom * scale + scale - 1;
    return symbol;
}

bool SameText(const Symbol& a, const Symbol& b) { return a.code == b.code && a.identity == b.identity; }

// The symbol's text, box and code in the entry; the text's refusal, with
// the entry's pieces as they were, when it holds no text.
int16_t FillEntry(const Symbol& symbol, tagBarResultEntry& entry)
{
    if (const int16_t refusal = PutSymbolText(symbol.code, symbol.text.bytes, symbol.text.kind, &entry))
        return refusal;
    std::copy(symbol.rect, symbol.rect + 4, entry.rect);
    entry.code = symbol.code;
    return 0;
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

std::vector<Symbol> FindSymbols(const GreyPage& page, int32_t code)
{
    std::vector<Symbol> symbols;
    const ZXing::BarcodeFormats formats = FormatsOf(code);
    if (formats.empty() || page.width <= 0 || page.height <= 0)
        return symbols;
    ForEachLayer(page, [&](const GreyPage& layer, int scale) {
        const ZXing::DecodeHints hints = Hints(formats, scale);
        const ZXing::ImageView view(layer.pixels.data(), layer.width, layer.height, ZXing::ImageFormat::Lum,
                                    layer.width);
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
            if (!result.isValid())
                continue;
            Symbol symbol = ToSymbol(result, scale);
            if (std::none_of(symbols.begin(), symbols.end(), [&](const Symbol& s) { return SameText(s, symbol); }))
                symbols.push_back(std::move(symbol));
        }
    });
    return symbols;
}

bool DifferentTextsOfOneKind(const std::vector<Symbol>& symbols)
{
    for (size_t i = 0; i < symbols.size(); ++i)
        for (size_t j = i + 1; j < symbols.size(); ++j)
            if (symbols[i].code == symbols[j].code && !SameText(symbols[i], symbols[j]))
                return true;
    return false;
}

int StoreSymbols(const std::vector<Symbol>& symbols, tagBarResultList* list, Refusal* refusal)
{
    list->count = 0;
    *refusal = Refusal{};
    for (const Symbol& symbol : symbols) {
        if (list->count == BAR_MAX_RESULTS)
            break;
        tagBarResultEntry& entry = list->entries[list->count];
        const int16_t refused = symbol.text.refusal ? symbol.text.refusal : FillEntry(symbol, entry);
        if (refused == 0) {
            ++list->count;
        } else if (refusal->count++ == 0) {
            refusal->code = refused;
            refusal->eci = symbol.text.eci;
        }
    }
    return list->count;
}

} // namespace quillan
