#pragma once
// Tests of the shape of a Windows-1251 text: digits, dates, times, roman
// numerals.

#include <cstddef>
#include <string_view>

namespace mirsol {

// Every character a digit; the empty text passes.
bool IsAllDigits(std::string_view text);
bool IsSixDigits(std::string_view text);
bool IsDigitsOfLength(std::string_view text, std::size_t n);
// "0" first and digits throughout.
bool IsZeroLedDigits(std::string_view text);
// Two digits, "-", two digits.
bool IsTwoDashTwoDigits(std::string_view text);
bool IsTwoCyrillicCapitals(std::string_view text);
// Only digits and at most one ".".
bool IsDecimalText(std::string_view text);
// Digits, one "/" neither first nor last, and 0 to 31 after it.
bool IsNumberSlashDay(std::string_view text);
// At least 4 characters: digits, "-" third from the end, and 0 to 59 in
// the last two.
bool IsNumberDashMinute(std::string_view text);
// No "- ", " -", two spaces, "--" or double quote; neither a leading space
// or "-" nor a trailing space.
bool IsCleanlySpaced(std::string_view text);

// One of I to IX.
bool IsRomanUnit(std::string_view text);
// An optional "XL", any number of "X", then an optional unit; not empty.
bool IsRoman(std::string_view text);
// A roman numeral, "-" and two capital Cyrillic letters (an ordinal ending).
bool IsRomanWithSuffix(std::string_view text);

} // namespace mirsol
