#pragma once
// A file path as the file URL a browser or node loads it by:
//
//     runTool({chromium, "--dump-dom", engine_testing::fileUrl(page)});
//
// "file://" and the raw path is no URL: a '#' there starts the fragment, a
// '?' the query, a '%' an escape, and a browser reads '\' as '/'.

#include <filesystem>
#include <string>

namespace engine_testing {

// The absolute form of `path`, every byte but the unreserved ones of a URL
// and '/' percent-encoded; a name's bytes stay as they are, UTF-8 or not.
inline std::string fileUrl(const std::filesystem::path& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : std::filesystem::absolute(path).string()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
            url += c;
        else
            url += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    return url;
}

} // namespace engine_testing
