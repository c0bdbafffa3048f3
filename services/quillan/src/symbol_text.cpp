#include "symbol_text.h"

#include "records/engine_text.h"

#include <trelbis/recog.h>

#include <optional>
#include <string_view>
#include <vector>

namespace quillan {

namespace {

struct Segment {
    int eci;
    std::string bytes;
};

// zxing-cpp's content in the ECI protocol: the symbology identifier ("]L2"),
// then each segment as '\' with its ECI in six digits and its bytes, every
// '\' among them doubled. The bytes before a symbol's first ECI come under
// ECI 3, the standard's reading of them, which this form cannot tell from an
// ECI 3 given (the library's PDF417 reader keeps such bytes as the
// engine's). Nothing for any other form.
std::optional<std::vector<Segment>> EciSegments(const ZXing::ByteArray& protocol)
{
    std::string_view text(reinterpret_cast<const char*>(protocol.data()), protocol.size());
    if (text.size() < 3 || text[0] != ']')
        return std::nullopt;
    text.remove_prefix(3);
    std::vector<Segment> segments;
    size_t i = 0;
    while (i < text.size()) {
        const bool designator = text[i] == '\\' && (i + 1 == text.size() || text[i + 1] != '\\');
        if (!designator) {
            if (segments.empty())
                return std::nullopt;
            segments.back().bytes += text[i];
            i += text[i] == '\\' ? 2 : 1;
            continue;
        }
        if (text.size() - i < 7)
            return std::nullopt;
        int eci = 0;
        for (const char digit : text.substr(i + 1, 6)) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            eci = 10 * eci + (digit - '0');
        }
        segments.push_back({eci, {}});
        i += 7;
    }
    return segments;
}

// Text pieces end at their first zero byte, so data that holds one, or
// that zxing-cpp does not take for text, goes whole as binary.
bool IsBinary(const ZXing::Result& result, const std::string& bytes)
{
    const auto type = result.contentType();
    return type == ZXing::ContentType::Binary || type == ZXing::ContentType::Mixed ||
           bytes.find('\0') != std::string::npos;
}

SymbolText Refused(int16_t code, int eci = 0)
{
    SymbolText text;
    text.refusal = code;
    text.eci = eci;
    return text;
}

SymbolText FromEciSegments(const ZXing::Result& result)
{
    const std::optional<std::vector<Segment>> segments = EciSegments(result.bytesECI());
    if (!segments)
        return Refused(BAR_ERR_CHARSET);
    SymbolText text;
    for (const Segment& segment : *segments) {
        const std::optional<SymbolCharset> charset = EciCharset(segment.eci);
        if (!charset)
            return Refused(BAR_ERR_CHARSET, segment.eci);
        if (!AppendEngineText(*charset, segment.bytes, text.bytes))
            return Refused(BAR_ERR_CHARACTER);
    }
    text.binary = IsBinary(result, text.bytes);
    return text;
}

// The linear codes' text as one piece list, never binary; a zero byte,
// which no text holds, refuses it as the library's Code 128 reader does.
SymbolText FromLatin1(const std::string& latin1)
{
    SymbolText text;
    if (latin1.find('\0') != std::string::npos || !AppendEngineText(SymbolCharset::Latin1, latin1, text.bytes))
        return Refused(BAR_ERR_CHARACTER);
    return text;
}

} // namespace

SymbolText EngineText(const ZXing::Result& result)
{
    if (result.hasECI())
        return FromEciSegments(result);
    const std::string bytes(result.bytes().begin(), result.bytes().end());
    const ZXing::BarcodeFormat format = result.format();
    if (format != ZXing::BarcodeFormat::PDF417 && format != ZXing::BarcodeFormat::Aztec)
        return FromLatin1(bytes);
    SymbolText text;
    text.bytes = bytes;
    text.binary = IsBinary(result, bytes);
    return text;
}

} // namespace quillan
