#pragma once
// The encoder's one console line per failure, through the engine's console.
// The caller sees only 0, so the line is what tells an operator why a
// barcode is missing from the page.

#include <string_view>

namespace pdf417 {

void ReportFailure(std::string_view why);

} // namespace pdf417
