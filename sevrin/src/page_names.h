#pragma once
// The names the page step gives its files, "Page<n>.pdf" and "Page<n>.htm"
// with n in plain decimal, and the way back from a name found in a folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sevrin {

inline constexpr std::string_view kPdfPage = ".pdf";
inline constexpr std::string_view kHtmlPage = ".htm";

// "Page<page><extension>".
std::string PageFileName(int32_t page, std::string_view extension);

// The page whose PDF or HTML file `name` is, its letters in any case, as
// the path layer finds a missing name; nothing for any other name, and for
// a number the page counter never writes ("Page01.pdf", "Page-1.pdf").
std::optional<int32_t> PageNumberOf(std::string_view name);

} // namespace sevrin
