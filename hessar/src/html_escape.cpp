#include "html_escape.h"

#include "common/ascii.h"
#include "common/js_text.h"

namespace hessar {
namespace {

// Windows-1251 Cyrillic letters: А..я, Ё, ё.
bool IsCyrillicLetter(unsigned char ch)
{
    return ch >= 0xC0 || ch == 0xA8 || ch == 0xB8;
}

} // namespace

std::string HtmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string HtmlAttribute(std::string_view text)
{
    std::string out;
    for (const char c : HtmlText(text)) {
        if (c == '\r')
            out += "&#13;";
        else if (c == '\n')
            out += "&#10;";
        else
            out += c;
    }
    return out;
}

std::string JsStringInAttr(std::string_view id)
{
    return HtmlText(common::jsStringBody(id));
}

std::string QueryFieldRef(std::string_view id)
{
    return "caField(&quot;" + JsStringInAttr(id) + "&quot;)";
}

std::string FontFace(std::string_view face)
{
    std::string out;
    for (const char c : face) {
        const auto ch = static_cast<unsigned char>(c);
        if (common::asciiIsAlnum(c) || IsCyrillicLetter(ch) || c == ' ' || c == '-' || c == '_')
            out += c;
    }
    return out;
}

std::string SafeLink(std::string_view link)
{
    // A browser drops blanks and control characters around and inside the
    // scheme, so "java\tscript:" is still a script link.
    std::string scheme;
    for (const char c : link) {
        if (static_cast<unsigned char>(c) <= 0x20)
            continue;
        scheme += common::asciiLower(c);
        if (c == ':' || scheme.size() > 11)
            break;
    }
    for (const std::string_view bad : {"javascript:", "vbscript:", "data:"}) {
        if (scheme.starts_with(bad))
            return {};
    }
    return HtmlText(link);
}

std::string ScriptText(std::string_view script)
{
    constexpr std::string_view kEnd = "</script", kComment = "<!--";
    std::string out;
    out.reserve(script.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        const std::string_view rest = script.substr(i);
        bool ends = rest.size() >= kEnd.size();
        for (std::size_t k = 0; ends && k < kEnd.size(); ++k)
            ends = common::asciiLower(rest[k]) == kEnd[k];
        if (ends || rest.starts_with(kComment)) {
            out += "<\\";
            continue;
        }
        out += script[i];
    }
    return out;
}

} // namespace hessar
