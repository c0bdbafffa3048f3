/*
 * Finds a field's symbology name in a small table and gives the code of the first row that
 * matches; a null name, or one that no row holds, gives BAR_ANY.
 */
#include "recognition/symbology.h"

#include <trelbis/recog.h>

#include <common/cp1251_case.h>

#include <cstring>
#include <string_view>

namespace {

struct Symbology {
    const char* name;
    int16_t code;
};

constexpr Symbology kSymbologies[] = {
    {"CODABAR", BAR_CODABAR}, {"CODE39", BAR_CODE39}, {"CODE128", BAR_CODE128}, {"EAN", BAR_EAN},
    {"I2OF5", BAR_I2OF5},     {"IND2OF5", BAR_IND2OF5}, {"PDF417", BAR_PDF417}, {"AZTEC", BAR_AZTEC},
};

} // namespace

int16_t BarSymbologyCode(const char* name, size_t size)
{
    if (!name)
        return BAR_ANY;
    // strnlen allows a name that fills all its bytes without a zero byte.
    const std::string_view text(name, strnlen(name, size));
    for (const Symbology& symbology : kSymbologies)
        if (common::cp1251EqualNoCase(text, symbology.name))
            return symbology.code;
    return BAR_ANY;
}
