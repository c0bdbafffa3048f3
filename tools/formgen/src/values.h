#pragma once
// The values that layout lines carry: lengths, whole numbers, format and
// subtype names. Each parser takes the whole token or fails with a message.

#include "formlayout/layout.h"

#include <string>
#include <string_view>

namespace formlayout {

// A length in millimetres: digits with at most two decimals, from 0 to 1000.
bool parseMm(std::string_view token, double& mm, std::string& error);

// A whole number from low to high.
bool parseWhole(std::string_view token, int low, int high, int& value, std::string& error);

// Comma-separated format names (left, center, right, top, vcenter, bottom,
// wordbreak, single), checked for what the printing library would draw of
// them for that kind of atom.
bool parseFormat(std::string_view token, AtomKind kind, uint32_t& format, std::string& error);

// hand, plain, index or pdf417.
bool parseSubtype(std::string_view token, int16_t& subtype, std::string& error);

// normal, bold, or a weight from 100 to 900.
bool parseWeight(std::string_view token, int& weight, std::string& error);

// Letters, digits, '_' and '-', 1 to 16 of them.
bool isValidId(std::string_view id);

}  // namespace formlayout
