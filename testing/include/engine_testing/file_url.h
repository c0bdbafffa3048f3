#pragma once
// A file path as the file URL a browser or node loads it by:
//
//     runTool({chromium, "--dump-dom", engine_testing::fileUrl(page)});
//
// "file://" and the raw path is no URL: a '#' there starts the fragment, a
// '?' the query, a '%' an escape, and a browser reads '\' as '/'. The path
// is encoded as the engine encodes the file names it writes into pages
// (common/url_path.h), so a user of this header links common.

#include <common/url_path.h>

#include <filesystem>
#include <string>

namespace engine_testing {

// The absolute form of `path`, every byte but the unreserved ones of a URL
// and '/' percent-encoded; a name's bytes stay as they are, UTF-8 or not.
inline std::string fileUrl(const std::filesystem::path& path)
{
    return "file://" + common::percentEncodePath(std::filesystem::absolute(path).string());
}

} // namespace engine_testing
