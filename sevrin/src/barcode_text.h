#pragma once
// The text a barcode field carries: every value of a form type, in the
// order of their names, each closed by "|". It is kept process-wide because
// the extended print files the text of the barcode just printed.

#include "value_store.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace sevrin {

// Joined values cut to this many bytes before the closing "|".
inline constexpr std::size_t kBarcodeTextKept = 255;

// The values in ascending name order, each followed by "|", the first 255
// bytes kept and one more "|" appended: at most 256 bytes, ending in "|".
std::string JoinBarcodeText(const ValueMap& values);

// Joins the values into the process-wide buffer and returns its text.
std::string_view StoreBarcodeText(const ValueMap& values);

// The text of the last barcode built; empty before the first.
std::string_view BarcodeText();
void ClearBarcodeText();

} // namespace sevrin
