#pragma once
// The one step the two barcode encoders share: zint encodes exactly the
// bytes given, and its raster output, its public view of the modules, is
// read back as a grid of dark and light modules. What symbol to ask for and
// what to do when zint refuses stay with each encoder.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct zint_symbol;

namespace zint_modules {

// width x rows modules, top row first; true is a dark module.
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

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const;
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The symbology (zint's BARCODE_...) and its options, as zint's option_1,
// option_2 and option_3 mean them for it; the defaults are zint's own. An
// ECI other than 0 goes before the data to tell readers its character set.
struct SymbolRequest {
    int symbology = 0;
    int option1 = -1;
    int option2 = 0;
    int option3 = 0;
    int eci = 0;
};

// One zint run over the bytes as they stand, under the request's ECI if it
// names one. Every warning counts as a failure: an ECI that zint inserted
// on its own would change the bytes a reader returns (binary input never
// asks for one; this guards it), and a size that zint would change on its
// own comes back as a refusal, so that the encoder chooses what to ask
// next. Null, and the reason in *why, when zint refuses.
SymbolPtr EncodeBytes(std::span<const uint8_t> payload, const SymbolRequest& request, std::string* why);

// The symbol's modules, read from zint's raster at one pixel a module: each
// symbol row spans the same number of raster lines, and its middle line is
// read. Nothing, and the reason in *why, when the raster is not that.
std::optional<ModuleMatrix> ReadModules(zint_symbol* symbol, std::string* why);

} // namespace zint_modules
