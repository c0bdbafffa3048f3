#pragma once
// Small builders of markup for the flow page, each returning its text.

#include <string>

namespace hessar {

// "<tag attributes>" and "</tag>"; `attributes` is a run of Attribute()s.
std::string Open(const std::string& tag, const std::string& attributes = {});
std::string Close(const std::string& tag);

// ` name="value"`, the value escaped for the double quotes.
std::string Attribute(const std::string& name, const std::string& value);

// printf-style formatting of any length.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace hessar
