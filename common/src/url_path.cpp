#include "common/url_path.h"

#include "common/ascii.h"

namespace common {

std::string percentEncodePath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url;
    url.reserve(path.size());
    for (const char c : path) {
        if (asciiIsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        url += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    return url;
}

} // namespace common
