#pragma once
// Where a filled-in form goes: the address that the Submit and Mail buttons
// hand to their script functions, built from the form's target texts.

#include <cstddef>
#include <string>
#include <string_view>

// The parts of an http address, each without the separator before it.
struct HttpUrlParts {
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

// Splits "[http://]host[:port][/path][?query]": true with the parts filled,
// or false with all of them empty. "http://" anywhere but at the start, a
// ":" in the path, a "?" in the query, a "?" or ":" after the port, or a
// part over its limit is a failure.
bool ParseHttpUrl(std::string_view address, HttpUrlParts& parts);

// The address of a target text: a text with "@" is a mail address ("mailto:"
// put in front when it holds none); any other is an http address ("http://"
// put in front when it holds none) that keeps its path when the path names a
// ".cgi" script, and otherwise goes to `defaultPath` on its host and port.
// False, with `result` untouched, for a missing or empty target, an address
// that does not split, or one over kTargetUrlMax characters.
bool MakeTargetUrl(const char* target, std::string& result, const char* defaultPath);
