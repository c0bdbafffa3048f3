#include "symbol_text.h"

#include "records/engine_text.h"

#include <trelbis/recog.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace quillan {

namespace {

// A symbol's bytes and the ECIs among them.
struct Marked {
    std::string bytes;
    std::vector<EciMark> marks;
};

// zxing-cpp's content in the ECI protocol: the symbology identifier ("]L2"),
// then each segment as '\' with its ECI in six digits and its bytes, every
// '\' among them doubled. The bytes before a symbol's first ECI come under
// ECI 3, the standard's reading of them, which this form cannot tell from an
// ECI 3 given (the library's PDF417 reader keeps such bytes as the
// engine's). False for any other form.
bool ReadEciProtocol(const ZXing::ByteArray& protocol, Marked& marked)
{
    std::string_view text(reinterpret_cast<const char*>(protocol.data()), protocol.size());
    if (text.size() < 3 || text[0] != ']')
        return false;
    text.remove_prefix(3);
    size_t i = 0;
    while (i < text.size()) {
        const bool designator = text[i] == '\\' && (i + 1 == text.size() || text[i + 1] != '\\');
        if (!designator) {
            if (marked.marks.empty())
                return false;
            marked.bytes += text[i];
            i += text[i] == '\\' ? 2 : 1;
            continue;
        }
        if (text.size() - i < 7)
            return false;
        int32_t eci = 0;
        for (const char digit : text.substr(i + 1, 6)) {
            if (digit < '0' || digit > '9')
                return false;
            eci = 10 * eci + (digit - '0');
        }
        marked.marks.push_back({int32_t(marked.bytes.size()), eci});
        i += 7;
    }
    return true;
}

bool HoldsHighByte(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

SymbolText EngineText(const ZXing::Result& result, int32_t code)
{
    Marked marked;
    SymbolText text;
    if (!result.hasECI()) {
        marked.bytes.assign(result.bytes().begin(), result.bytes().end());
    } else if (!ReadEciProtocol(result.bytesECI(), marked)) {
        text.refusal = BAR_ERR_CHARSET;
        return text;
    }
    int32_t eci = 0;
    text.refusal = SymbolEngineText(code, marked.bytes, marked.marks, text.bytes, &eci);
    if (text.refusal != 0) {
        text.bytes.clear();
        text.eci = text.refusal == BAR_ERR_CHARSET ? eci : 0;
    } else if (code == BAR_PDF417 && HoldsHighByte(marked.bytes)) {
        text.kind = SymbolData::Binary;
    }
    return text;
}

} // namespace quillan
