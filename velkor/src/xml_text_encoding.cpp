/*
 * Picks one encoding for the raw bytes of an XML file and runs the decoder for it, which fills a
 * single XmlText with either the text or the first place that failed. DecodeXmlText drives it: it
 * asks wideOrMarked first, then declaredEncoding, and falls back to UTF-8 when neither finds
 * anything. A declared name must pass namesWide and byteFamilyNamed before any decoding starts.
 * The decoders get the bytes after the mark, and those that can fail also get the length of that
 * mark, so that offsets count from the start of the file.
 */
#include "xml_text_encoding.h"

#include <common/ascii.h>
#include <common/cp1251.h>
#include <common/utf8.h>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace velkor {

namespace {

// The first five stand in the order of the names array in DecodeXmlText, which is indexed by this
// value; move one and the other must follow.
enum class Family { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Cp1251, Latin1 };

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    // Bytes shorter than the prefix give a shorter piece, which compares unequal, so short or
    // empty input needs no check of its own.
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string lowered(std::string_view text)
{
    return common::asciiToLower(text);
}

// A byte-order mark, or the bytes of "<?" in a wide encoding: the family and
// the bytes of the mark to skip.
std::optional<std::pair<Family, std::size_t>> wideOrMarked(std::string_view b)
{
    using namespace std::string_view_literals;
    // The first match wins, so the UTF-32LE mark must stand before the UTF-16LE one, which is its
    // first two bytes: FF FE 00 00 would otherwise be read as UTF-16LE text starting with a NUL.
    // The sv suffix keeps the zero bytes; a plain literal would end at the first of them, and one
    // that starts with zero would become an empty prefix matching every file.
    const std::pair<std::string_view, std::pair<Family, std::size_t>> marks[] = {
        {"\xEF\xBB\xBF"sv, {Family::Utf8, 3}},        {"\xFF\xFE\x00\x00"sv, {Family::Utf32LE, 4}},
        {"\x00\x00\xFE\xFF"sv, {Family::Utf32BE, 4}}, {"\xFF\xFE"sv, {Family::Utf16LE, 2}},
        {"\xFE\xFF"sv, {Family::Utf16BE, 2}},         {"\x3C\x00\x00\x00"sv, {Family::Utf32LE, 0}},
        {"\x00\x00\x00\x3C"sv, {Family::Utf32BE, 0}}, {"\x3C\x00\x3F\x00"sv, {Family::Utf16LE, 0}},
        {"\x00\x3C\x00\x3F"sv, {Family::Utf16BE, 0}},
    };
    for (const auto& [mark, found] : marks)
        if (startsWith(b, mark))
            return found;
    return std::nullopt;
}

// The value of `encoding` in the declaration at the start of an 8-bit file;
// nullopt when there is no declaration or it names none.
std::optional<std::string_view> declaredEncoding(std::string_view b)
{
    if (!startsWith(b, "<?xml") || b.size() < 6 || !common::asciiIsSpace(b[5]))
        return std::nullopt;
    // Without a closing "?>" find gives npos, and the search runs over the whole file.
    const std::string_view declaration = b.substr(0, b.find("?>"));
    // Only the pseudo-attribute itself: "encoding" ending another name
    // (versio\xFF\xFFencoding=...) names nothing.
    std::size_t at = declaration.find("encoding");
    // Reading the byte before the match stays in range, since the declaration starts with "<?xml"
    // and a blank, so no match can lie at 0.
    while (at != std::string_view::npos && !common::asciiIsSpace(declaration[at - 1]))
        at = declaration.find("encoding", at + 1);
    if (at == std::string_view::npos)
        return std::nullopt;
    at += 8;
    const auto skipBlanks = [&] {
        while (at < declaration.size() && common::asciiIsSpace(declaration[at]))
            ++at;
    };
    skipBlanks();
    if (at >= declaration.size() || declaration[at] != '=')
        return std::nullopt;
    ++at;
    skipBlanks();
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return std::nullopt;
    const char quote = declaration[at++];
    const std::size_t end = declaration.find(quote, at);
    // An empty value such as encoding="" does not end here: it is returned as an empty name, which
    // DecodeXmlText then reports as UnknownEncoding.
    if (end == std::string_view::npos)
        return std::nullopt;
    // This is a view into the caller's bytes, so it lasts no longer than they do.
    return declaration.substr(at, end - at);
}

// Whether `name` is an encoding of two or four bytes a character, which a
// file whose "<?" is one byte a character cannot be in.
bool namesWide(std::string_view name)
{
    // Entries must be in lower case, because the name is lowered before it is compared.
    constexpr std::string_view kWide[] = {"utf-16", "utf-16le", "utf-16be", "ucs-2", "iso-10646-ucs-2",
                                          "utf-32", "utf-32le", "utf-32be", "ucs-4", "iso-10646-ucs-4"};
    return std::ranges::find(kWide, lowered(name)) != std::end(kWide);
}

std::optional<Family> byteFamilyNamed(std::string_view name)
{
    const std::string key = lowered(name);
    if (key == "utf-8" || key == "utf8")
        return Family::Utf8;
    if (key == "windows-1251" || key == "cp1251")
        return Family::Cp1251;
    if (key == "iso-8859-1" || key == "latin1")
        return Family::Latin1;
    return std::nullopt;
}

void append(std::string& out, char32_t cp)
{
    char bytes[4];
    out.append(bytes, common::encodeUtf8(cp, bytes));
}

// Each decoder appends to text.utf8 and stops at the first invalid unit.
void decodeUtf8(std::string_view b, std::size_t base, XmlText& text)
{
    for (std::size_t pos = 0; pos < b.size();) {
        const common::Utf8Step step = common::decodeUtf8At(b.data(), b.size(), pos);
        if (!step.valid) {
            text.problem = XmlText::Problem::InvalidBytes;
            // With a mark of three bytes, a bad first byte of the body is reported at offset 3.
            text.offset = base + pos;
            return;
        }
        pos += step.length;
    }
    // The input is already UTF-8, so once every step has proved valid it is copied whole.
    text.utf8.assign(b);
}

void decodeUtf16(std::string_view b, std::size_t base, bool little, XmlText& text)
{
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto lo = static_cast<unsigned char>(b[i + (little ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(b[i + (little ? 1 : 0)]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    std::size_t pos = 0;
    for (; pos + 2 <= b.size(); pos += 2) {
        char32_t cp = unit(pos);
        // A high surrogate counts only with a low one after it: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600. The extra step of 2 here and the loop's own skip both units.
        if (cp >= 0xD800 && cp <= 0xDBFF && pos + 4 <= b.size()) {
            const char32_t low = unit(pos + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append(text.utf8, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                pos += 2;
                continue;
            }
        }
        // What gets here is a surrogate without its partner; the break leaves pos on it.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            break;
        append(text.utf8, cp);
    }
    // This catches both the break above and a leftover odd byte: five good bytes end the loop at
    // pos 4, which becomes the offset.
    if (pos != b.size()) {
        text.problem = XmlText::Problem::InvalidBytes;
        text.offset = base + pos;
    }
}

void decodeUtf32(std::string_view b, std::size_t base, bool little, XmlText& text)
{
    std::size_t pos = 0;
    for (; pos + 4 <= b.size(); pos += 4) {
        char32_t cp = 0;
        // The highest byte goes in first, which in little-endian order is the last of the four, so
        // 3C 00 00 00 gives 0x3C.
        for (int i = 0; i < 4; ++i)
            cp = cp << 8 | static_cast<unsigned char>(b[pos + static_cast<std::size_t>(little ? 3 - i : i)]);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            break;
        append(text.utf8, cp);
    }
    if (pos != b.size()) {
        text.problem = XmlText::Problem::InvalidBytes;
        text.offset = base + pos;
    }
}

// Byte 0x98 is the one byte Windows-1251 leaves without a character.
void decodeCp1251(std::string_view b, std::size_t base, XmlText& text)
{
    const std::size_t bad = b.find('\x98');
    if (bad != std::string_view::npos) {
        text.problem = XmlText::Problem::InvalidBytes;
        text.offset = base + bad;
        return;
    }
    text.utf8 = common::cp1251ToUtf8(b);
}

void decodeLatin1(std::string_view b, XmlText& text)
{
    text.utf8.reserve(b.size());
    // Each byte's value is its code point, so nothing can fail. The cast to unsigned char matters
    // where char is signed: E9 would otherwise turn negative and become a huge number instead of
    // U+00E9.
    for (const char c : b)
        append(text.utf8, static_cast<unsigned char>(c));
}

} // namespace

XmlText DecodeXmlText(std::string_view bytes)
{
    XmlText text;
    Family family = Family::Utf8;
    std::size_t skip = 0;
    if (const auto marked = wideOrMarked(bytes)) {
        std::tie(family, skip) = *marked;
        text.declared = true;
        // wideOrMarked yields none but the five UTF families, so the index stays within the array.
        constexpr std::array<const char*, 5> names = {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"};
        text.encoding = names[static_cast<std::size_t>(family)];
    } else if (const auto name = declaredEncoding(bytes)) {
        text.declared = true;
        text.encoding = std::string(*name);
        // Tested before byteFamilyNamed, which knows no wide names and would have "utf-16"
        // reported as UnknownEncoding.
        if (namesWide(*name)) {
            text.problem = XmlText::Problem::ContradictedName;
            return text;
        }
        const std::optional<Family> named = byteFamilyNamed(*name);
        if (!named) {
            text.problem = XmlText::Problem::UnknownEncoding;
            return text;
        }
        family = *named;
    }

    const std::string_view body = bytes.substr(skip);
    switch (family) {
    case Family::Utf8: decodeUtf8(body, skip, text); break;
    case Family::Utf16LE: decodeUtf16(body, skip, true, text); break;
    case Family::Utf16BE: decodeUtf16(body, skip, false, text); break;
    case Family::Utf32LE: decodeUtf32(body, skip, true, text); break;
    case Family::Utf32BE: decodeUtf32(body, skip, false, text); break;
    case Family::Cp1251: decodeCp1251(body, skip, text); break;
    case Family::Latin1: decodeLatin1(body, text); break;
    }
    // The UTF-16 and UTF-32 decoders may have appended text before the bad unit; dropping it means
    // a failed result carries no partial document, while problem, offset and encoding stay for the
    // caller.
    if (!text.ok())
        text.utf8.clear();
    return text;
}

} // namespace velkor
