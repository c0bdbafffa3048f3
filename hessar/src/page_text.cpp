/*
 * Turns colours, fixed-width record texts, pooled strings and the engine home into strings of
 * their own, and decides which atoms are shown; it keeps no state, and a null text from the engine
 * becomes "".
 */
#include "page_text.h"

#include <baslo/baslo.h>
#include <korvat/atom_records.h>
#include <korvat/field_names.h>

#include <cstring>

namespace hessar {
namespace {

std::string HexDigits(uint32_t color, bool darker)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // The lowest byte is written first: 0x00C08040 gives "4080c0", and its darker variant
    // "3070b0".
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned high = (color >> (shift + 4)) & 0xF;
        if (darker && high > 2)
            --high;
        out += kHex[high];
        out += kHex[(color >> shift) & 0xF];
    }
    return out;
}

} // namespace

std::string ColorText(uint32_t color)
{
    return HexDigits(color, false);
}

std::string DarkerColorText(uint32_t color)
{
    return HexDigits(color, true);
}

std::string FixedText(const char* field, std::size_t size)
{
    // The bound keeps a field filled to its last byte from being read past its end.
    return std::string(field, strnlen(field, size));
}

std::string AtomId(const tagKorvatAtom& atom)
{
    return std::string(korvat::IdName(atom.id));
}

std::string AreaContent(const std::string& shown)
{
    return shown.starts_with('\n') ? '\n' + shown : shown;
}

bool IsVisible(const tagKorvatAtom& atom)
{
    if (atom.st & FS_DELETED)
        return false;
    if (atom.tp == FT_TEXT || atom.tp == FT_MARK)
        return !(FieldPartOf(atom)->fieldBits & kFieldInvisible);
    return true;
}

std::string PageText(const tagKorvatInfo& info)
{
    std::string text = FixedText(info.pageId, sizeof info.pageId);
    const std::string sub = FixedText(info.pageSubId, sizeof info.pageSubId);
    // A sub ID without a page ID is dropped: "ZP" and "2" give "ZP.2", but "" and "2" give "".
    if (!text.empty() && !sub.empty())
        text += "." + sub;
    return text;
}

std::string FormString(KorvatHandle form, uint32_t handle)
{
    // Handle 0 means no string and is not passed to the engine.
    if (!handle)
        return {};
    const char* text = KorvatGetStrPtr(form, static_cast<int>(handle));
    return text ? text : "";
}

std::string HomeDirectory()
{
    const char* home = basloGetHomeDirectory();
    return home ? home : "";
}

} // namespace hessar
