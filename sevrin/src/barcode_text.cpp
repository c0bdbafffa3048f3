#include "barcode_text.h"

#include <array>
#include <cstring>

namespace sevrin {

namespace {

// One byte more than the longest text, for its terminating NUL.
std::array<char, kBarcodeTextKept + 2>& Buffer()
{
    static std::array<char, kBarcodeTextKept + 2> buffer{};
    return buffer;
}

} // namespace

std::string JoinBarcodeText(const ValueMap& values)
{
    std::string text;
    for (const auto& [name, value] : values) {
        text += value;
        text += '|';
        if (text.size() >= kBarcodeTextKept)
            break;
    }
    if (text.size() > kBarcodeTextKept)
        text.resize(kBarcodeTextKept);
    text += '|';
    return text;
}

std::string_view StoreBarcodeText(const ValueMap& values)
{
    const std::string text = JoinBarcodeText(values);
    auto& buffer = Buffer();
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '\0';
    return BarcodeText();
}

std::string_view BarcodeText()
{
    return Buffer().data();
}

void ClearBarcodeText()
{
    Buffer()[0] = '\0';
}

} // namespace sevrin
