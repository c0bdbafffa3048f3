/*
 * Carries one encoding request from the raw parameter record to a locked bitmap block. The options
 * are checked first, then the data bytes are viewed in place, drawn as a module grid and packed
 * into rows. A stage that fails returns nothing and leaves its reason in a shared string, which
 * ends the request there and becomes the console line.
 */
#include "azten/azten.h"

#include "entry.h"
#include "options.h"
#include "symbol.h"

#include <baslo/baslo.h>
#include <win/global_memory.h>

#include <cstring>
#include <exception>
#include <string>
#include <type_traits>

namespace azten {

namespace {

// The encoder's one console line per failure: its caller reports only that
// no symbol came, so this line is what tells an operator why.
void ReportFailure(const std::string& why) { basloConsole("waAztecEncode: %s", why.c_str()); }

// The grid packed into rows of AztecRowBytes(size) bytes in a locked
// movable block; the padding bits stay clear (light).
HGLOBAL PackRows(const ModuleGrid& grid, unsigned char** bits, std::string* why)
{
    // A width of 15 gives (15 + 15) >> 3 = 3 bytes a row, though the modules fill only 2. GHND
    // zeroes the block, so the loops below need to write dark modules alone.
    const size_t rowBytes = static_cast<size_t>(AztecRowBytes(grid.width()));
    HGLOBAL block = GlobalAlloc(GHND, rowBytes * grid.rows());
    unsigned char* data = block ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr;
    if (!data) {
        GlobalFree(block);
        *why = "no memory for the module bitmap";
        return nullptr;
    }
    for (int y = 0; y < grid.rows(); ++y) {
        unsigned char* row = data + y * rowBytes;
        for (int x = 0; x < grid.width(); ++x) {
            // Module x = 10 lands in byte 1 under the mask 0x80 >> 2 = 0x20.
            if (grid.dark(x, y))
                row[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
        }
    }
    *bits = data;
    return block;
}

HGLOBAL Encode(const tagAztecEncodeParm& parm, int32_t* height, int32_t* width, unsigned char** bits,
               std::string* why)
{
    const std::optional<SymbolOptions> options = ReadOptions(parm, why);
    if (!options)
        return nullptr;
    const std::optional<std::span<const uint8_t>> payload = ReadPayload(parm, why);
    if (!payload)
        return nullptr;
    const std::optional<ModuleGrid> grid = EncodeSymbol(*payload, *options, why);
    if (!grid)
        return nullptr;
    // PackRows sets *bits only once the block is locked, and the sizes follow only then, so a
    // failed stage leaves all three outputs untouched.
    HGLOBAL block = PackRows(*grid, bits, why);
    if (block) {
        *height = grid->rows();
        *width = grid->width();
    }
    return block;
}

} // namespace

} // namespace azten

HGLOBAL waAztecEncode(tagAztecEncodeParm* parm, int32_t* height, int32_t* width, unsigned char** bits)
{
    if (!parm || !height || !width || !bits) {
        azten::ReportFailure("called without a record or without places for the bitmap");
        return nullptr;
    }
    // Exceptions must end here: the caller comes in through a C entry point and expects NULL on
    // failure.
    try {
        std::string why;
        HGLOBAL block = azten::Encode(*parm, height, width, bits, &why);
        if (!block)
            azten::ReportFailure(why);
        return block;
    } catch (const std::exception& e) {
        azten::ReportFailure(e.what());
    } catch (...) {
        azten::ReportFailure("unexpected failure");
    }
    return nullptr;
}

static_assert(std::is_same_v<decltype(&waAztecEncode), WaAztecEncodeFn>);
