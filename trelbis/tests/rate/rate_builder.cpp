// Aztec symbols of our own builder for the rate pages.

#include "tests/rate/rate_builder.h"

#include "support/bar_library.h"

#include <trelbis/bar_prn.h>

#include <cstring>

namespace rate {

namespace {

// Unpacks the bitmap's packed bits into one byte per module, 0 or 1. The leftmost module is a
// byte's highest bit: x = 10 is read from byte 1 of its row, shifted right by 5.
std::vector<std::vector<uint8_t>> Modules(const tagAztecBitmap& bitmap)
{
    const int rowBytes = AztecRowBytes(bitmap.width);
    std::vector<std::vector<uint8_t>> rows(size_t(bitmap.height), std::vector<uint8_t>(size_t(bitmap.width)));
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            rows[size_t(y)][size_t(x)] = (bitmap.bits[y * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
    return rows;
}

} // namespace

std::optional<std::vector<std::vector<uint8_t>>> BuiltAztec(const std::string& text, std::string* why)
{
    // A text of exactly the buffer's size is refused too, since the closing zero needs a byte.
    // Returning here, before the folder is switched, leaves nothing to restore.
    if (text.size() >= size_t(BAR_AZTEC_TEXT_SIZE)) {
        *why = "text over the builder's buffer";
        return std::nullopt;
    }
    // The encoder the tests build stands in for the one a client installs.
    BarSetLibraryFolder(AZTEN_FOLDER);
    tagBarPrnAztec context{};
    std::optional<std::vector<std::vector<uint8_t>>> modules;
    if (BAR_PRN_OpenAztec(&context)) {
        std::memcpy(context.params.text, text.data(), text.size());
        context.params.text[text.size()] = 0;
        context.params.length = int32_t(text.size());
        context.format = BAR_FORMAT_AZTEC;
        tagAztecBitmap bitmap{};
        if (BAR_PRN_BuildAztec(&context, &bitmap))
            modules = Modules(bitmap);
        // Closed whether or not the build succeeded; the modules were already copied out of the
        // bitmap.
        BAR_PRN_CloseAztec(&context);
    }
    // Reached after a failed open or build as well, so the test folder never outlasts the call.
    BarSetLibraryFolder(nullptr);
    if (!modules)
        *why = "the builder makes no symbol";
    return modules;
}

} // namespace rate
