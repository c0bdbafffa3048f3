// The decoding of XML data files: whatever the bytes, the result is either
// valid UTF-8 text or a problem placed within the file.

#include "xml_text_encoding.h"

#include <common/utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const velkor::XmlText text = velkor::DecodeXmlText({reinterpret_cast<const char*>(data), size});
    if (text.problem == velkor::XmlText::Problem::InvalidBytes && text.offset >= size)
        std::abort();
    for (std::size_t pos = 0; pos < text.utf8.size();) {
        const common::Utf8Step step = common::decodeUtf8At(text.utf8.data(), text.utf8.size(), pos);
        if (!step.valid)
            std::abort();
        pos += step.length;
    }
    return 0;
}
