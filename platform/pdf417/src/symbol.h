#pragma once
// A PDF417 symbol as a grid of modules, made by zint.

#include "request.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pdf417 {

// rows x width modules, top row first; true is a dark module (a bar).
class ModuleMatrix {
public:
    ModuleMatrix(int width, int rows) : width_(width), rows_(rows), dark_(static_cast<size_t>(width) * rows) {}

    int width() const { return width_; }
    int rows() const { return rows_; }
    bool dark(int x, int row) const { return dark_[Index(x, row)] != 0; }
    void setDark(int x, int row, bool dark) { dark_[Index(x, row)] = dark ? 1 : 0; }

private:
    size_t Index(int x, int row) const { return static_cast<size_t>(row) * width_ + x; }

    int width_;
    int rows_;
    std::vector<uint8_t> dark_;
};

// The symbol of exactly these bytes: in the shape asked for, else with more
// rows of the same columns, else in the shape zint chooses; or nothing and
// the reason in *why. An empty payload is refused: zint makes no symbol
// without data.
std::optional<ModuleMatrix> EncodeSymbol(std::span<const uint8_t> payload, const SymbolShape& shape,
                                         std::string* why);

} // namespace pdf417
