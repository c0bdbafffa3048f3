#pragma once
// Where a filled-in form goes. A form's target text is a mail address or a
// web address; the rules' Submit and Mail buttons, the HTML page's two forms
// and the PDF link annotations all turn it into one target address here.

#include "common_export.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The parts of an http address, each without the separator before it.
struct UrlParts {
    std::string port;
    std::string host;
    std::string path;
    std::string query;
};

// Limits of the parts and of a built address; past them there is no address.
inline constexpr std::size_t kUrlPortMax = 9;
inline constexpr std::size_t kUrlPartMax = 259;
inline constexpr std::size_t kTargetUrlMax = 256;

// The script the form server takes forms with, when a target names none.
inline constexpr const char* kDefaultTargetPath = "/cgi-bin/getForm.cgi";

enum class TargetKind { None, Mail, Http };

// Splits "[http://]host[:port][/path][?query]": true with the parts filled,
// or false with all of them empty. "http://" anywhere but at the start, a
// ":" in the path, a "?" in the query, a "?" or ":" after the port, or a
// part over its limit is a failure.
COMMON_EXPORT bool SplitUrl(std::string_view address, UrlParts& parts);

// The target of a target text: a text with "@" is a mail address ("mailto:"
// put in front when it holds none); any other is an http address ("http://"
// put in front when it holds none) that keeps its path when the path names a
// ".cgi" script, and otherwise goes to `defaultPath` on its host and port
// (to the bare host and port when `defaultPath` is null). False, with
// `target` untouched and `kind` None, for a missing or empty text, an address
// that does not split, or one over kTargetUrlMax characters.
COMMON_EXPORT bool ClassifyTarget(const char* text, std::string& target, TargetKind& kind,
                                  const char* defaultPath);

} // namespace common
