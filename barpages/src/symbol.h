#pragma once
// A symbol as zint encodes it: a matrix of modules, each row with its own
// height in modules.

#include <optional>
#include <string>
#include <vector>

#include "barpages/bar_pages.h"

namespace barpages {

struct ModuleMatrix {
    int columns = 0;
    std::vector<std::vector<uint8_t>> rows; // 1: dark
    std::vector<double> rowTops;            // rows + 1 entries, in modules, from 0

    double Height() const { return rowTops.empty() ? 0 : rowTops.back(); }
    void AddRow(std::vector<uint8_t> row, double height);
    // Whether the module under (u, v), in modules from the top-left
    // corner, is dark; nothing outside is.
    bool Dark(double u, double v) const;
};

struct Encoded {
    ModuleMatrix matrix;
    std::string payload;
    std::vector<int> elements;
    int rows = 0;
    int columns = 0;
};

std::optional<Encoded> Encode(const PageSpec& spec, std::string* why);

} // namespace barpages
