// The decoding of XML data files: whatever the bytes, the result is either
// valid UTF-8 text or a problem placed within the file, and an encoding the
// data file reads is never called one it does not.

#include "xml_text_encoding.h"

#include <common/ascii.h>
#include <common/utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace {

bool readHere(std::string_view encoding)
{
    constexpr std::string_view kNames[] = {
        "utf-8", "utf8",  "utf-16",          "utf-16le",        "utf-16be",     "utf-32", "utf-32le",   "utf-32be",
        "ucs-2", "ucs-4", "iso-10646-ucs-2", "iso-10646-ucs-4", "windows-1251", "cp1251", "iso-8859-1", "latin1",
    };
    return std::find(std::begin(kNames), std::end(kNames), common::asciiToLower(encoding)) != std::end(kNames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const velkor::XmlText text = velkor::DecodeXmlText({reinterpret_cast<const char*>(data), size});
    if (text.problem == velkor::XmlText::Problem::InvalidBytes && text.offset >= size)
        std::abort();
    if (text.problem == velkor::XmlText::Problem::UnknownEncoding && readHere(text.encoding))
        std::abort();
    for (std::size_t pos = 0; pos < text.utf8.size();) {
        const common::Utf8Step step = common::decodeUtf8At(text.utf8.data(), text.utf8.size(), pos);
        if (!step.valid)
            std::abort();
        pos += step.length;
    }
    return 0;
}
