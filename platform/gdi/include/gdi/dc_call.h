#pragma once
// One call made on a device context, with its arguments and results as exact
// values, for tests that check what a library drew.
//
// Each call also reads as one stable text line:
//
//     FillRect 10 10 20 20 #000000 -> 1
//     SelectObject font -50 0 0 0 400 0 0 0 204 "Times New Roman" -> font 0 0 0 0 400 0 0 0 1 "System"
//     DrawText "Проба" 0 0 100 50 0x125 -> 55
//
// Integers are decimal, colours #RRGGBB, flags and raster operations 0x-hex,
// texts quoted and shown in UTF-8 (the call received Windows-1251 bytes).

#include "gdi_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gdi {

struct DcValue {
    enum class Kind : uint8_t { Int, Hex, Color, Word, Text };
    Kind kind = Kind::Int;
    int64_t number = 0;  // Int, Hex and Color (0x00bbggrr)
    std::string text;    // Word, or the Windows-1251 bytes of a Text

    static DcValue integer(int64_t value) { return {Kind::Int, value, {}}; }
    static DcValue hex(uint32_t value) { return {Kind::Hex, value, {}}; }
    static DcValue color(uint32_t colorRef) { return {Kind::Color, colorRef, {}}; }
    static DcValue word(std::string name) { return {Kind::Word, 0, std::move(name)}; }
    static DcValue bytes(std::string cp1251) { return {Kind::Text, 0, std::move(cp1251)}; }

    bool operator==(const DcValue&) const = default;
};

struct DcCall {
    std::string op;                 // the call's name: "FillRect", "DrawText", ...
    std::vector<DcValue> args;      // in call order
    std::vector<DcValue> results;   // return value, then what the call wrote back

    // Every number among the arguments, in order: for numeric checks.
    GDI_EXPORT std::vector<int64_t> numbers() const;
    // The first text argument's Windows-1251 bytes, or empty.
    GDI_EXPORT std::string text() const;
    GDI_EXPORT std::string line() const;
};

} // namespace gdi
