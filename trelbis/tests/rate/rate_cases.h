#pragma once
// The pages of the decode-rate table and of the reading benchmark: each
// kind in the forms the recognizers are asked to read, alone and under
// every condition of a scanned page, and the seeded mixes of those.

#include <barpages/bar_pages.h>

#include <optional>
#include <string>
#include <vector>

namespace rate {

struct RateCase {
    std::string kind;        // the row's kind, with its form: "PDF417 engine 300dpi"
    std::string condition;   // "clean", "rot +1", "print-scan", "mix 3" ...
    barpages::PageSpec spec;
    // Grey-level mapping after drawing: paper to `paper`, ink to `ink`.
    int ink = 0, paper = 255;
    // Aztec: the symbol of our own builder instead of zint's.
    bool builder = false;
    // Aztec: this many data modules on the top and bottom rows inverted.
    int damagedModules = 0;
};

// The symbology name a field of the kind carries.
const char* FieldName(barpages::Kind kind);

// The case's page, its grey levels mapped to the case's ink and paper;
// nothing when zint or our builder refuses it (the reason in *why).
std::optional<barpages::Page> MakePage(const RateCase& c, std::string* why);

// The quick set (a few pages a kind) or all of them.
std::vector<RateCase> RateCases(bool full);

// The benchmark's pages: each kind's forms within the readers' range,
// clean, turned by 1 degree, blurred, noised and printed and scanned;
// Aztec upright only: clean, blurred, noised and faded.
std::vector<RateCase> BenchCases();

} // namespace rate
