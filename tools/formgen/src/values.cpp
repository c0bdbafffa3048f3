#include "values.h"

#include <charconv>

namespace formlayout {
namespace {

struct FormatName {
    std::string_view name;
    uint32_t bits;
};

constexpr FormatName kFormatNames[] = {
    {"left", 0},
    {"top", 0},
    {"center", FORMAT_CENTER},
    {"right", FORMAT_RIGHT},
    {"vcenter", FORMAT_VCENTER},
    {"bottom", FORMAT_BOTTOM},
    {"wordbreak", FORMAT_WORDBREAK},
    {"single", FORMAT_SINGLELINE},
};

struct SubtypeName {
    std::string_view name;
    int16_t subtype;
};

constexpr SubtypeName kSubtypeNames[] = {
    {"hand", SUBTYPE_HAND},
    {"plain", SUBTYPE_PLAIN},
    {"index", SUBTYPE_INDEX},
    {"pdf417", SUBTYPE_PDF417},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Vertical alignment and word breaks that the text-drawing flags would
// silently ignore are refused, so a layout never says what does not print.
bool checkFormat(uint32_t format, AtomKind kind, std::string& error)
{
    const uint32_t vertical = format & (FORMAT_VCENTER | FORMAT_BOTTOM);
    if ((format & FORMAT_CENTER) && (format & FORMAT_RIGHT)) {
        error = "format asks for center and right at once";
        return false;
    }
    if (vertical == (FORMAT_VCENTER | FORMAT_BOTTOM)) {
        error = "format asks for vcenter and bottom at once";
        return false;
    }
    if ((format & FORMAT_WORDBREAK) && (format & FORMAT_SINGLELINE)) {
        error = "format asks for wordbreak and single at once";
        return false;
    }
    if (kind == AtomKind::Label && (format & FORMAT_WORDBREAK) && vertical) {
        error = "a word-wrapped label is always drawn from its top; vcenter and bottom would be ignored";
        return false;
    }
    if (kind == AtomKind::Text && vertical && !(format & FORMAT_SINGLELINE)) {
        error = "vcenter and bottom act on single-line text only: add single";
        return false;
    }
    return true;
}

}  // namespace

bool parseMm(std::string_view token, double& mm, std::string& error)
{
    const std::size_t point = token.find('.');
    const std::string_view whole = token.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : token.substr(point + 1);
    bool wellFormed = !whole.empty() && whole.size() <= 4 && fraction.size() <= 2 &&
                      (point == std::string_view::npos || !fraction.empty());
    for (char c : whole)
        wellFormed = wellFormed && isDigit(c);
    for (char c : fraction)
        wellFormed = wellFormed && isDigit(c);
    if (!wellFormed) {
        error = "\"" + std::string(token) + "\" is no length in millimetres (such as 12 or 12.75)";
        return false;
    }
    double value = 0;
    std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::fixed);
    if (value > 1000) {
        error = "length " + std::string(token) + " mm is beyond 1000 mm";
        return false;
    }
    mm = value;
    return true;
}

bool parseWhole(std::string_view token, int low, int high, int& value, std::string& error)
{
    int parsed = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    if (ec != std::errc() || end != token.data() + token.size() || parsed < low || parsed > high) {
        error = "\"" + std::string(token) + "\" is not a whole number from " + std::to_string(low) +
                " to " + std::to_string(high);
        return false;
    }
    value = parsed;
    return true;
}

bool parseFormat(std::string_view token, AtomKind kind, uint32_t& format, std::string& error)
{
    uint32_t bits = 0;
    std::size_t start = 0;
    while (start <= token.size()) {
        const std::size_t comma = token.find(',', start);
        const std::string_view name =
            token.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        bool known = false;
        for (const FormatName& entry : kFormatNames) {
            if (entry.name == name) {
                bits |= entry.bits;
                known = true;
            }
        }
        if (!known) {
            error = "unknown format name \"" + std::string(name) +
                    "\" (left, center, right, top, vcenter, bottom, wordbreak, single)";
            return false;
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (!checkFormat(bits, kind, error))
        return false;
    format = bits;
    return true;
}

bool parseSubtype(std::string_view token, int16_t& subtype, std::string& error)
{
    for (const SubtypeName& entry : kSubtypeNames) {
        if (entry.name == token) {
            subtype = entry.subtype;
            return true;
        }
    }
    error = "unknown subtype \"" + std::string(token) + "\" (hand, plain, index, pdf417)";
    return false;
}

bool parseWeight(std::string_view token, int& weight, std::string& error)
{
    if (token == "normal") {
        weight = 400;
        return true;
    }
    if (token == "bold") {
        weight = 700;
        return true;
    }
    if (!parseWhole(token, 100, 900, weight, error)) {
        error = "font weight \"" + std::string(token) + "\" is none of normal, bold or 100 to 900";
        return false;
    }
    return true;
}

bool isValidId(std::string_view id)
{
    if (id.empty() || id.size() > MAX_ID_LENGTH)
        return false;
    for (char c : id) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !isDigit(c) && c != '_' && c != '-')
            return false;
    }
    return true;
}

}  // namespace formlayout
