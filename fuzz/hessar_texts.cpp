// libFuzzer entry: whatever bytes come in are a form text (a value, a label,
// a word, a link, a target, a script line or a picture's name) on its way
// into a page. Each context's escaping must leave nothing that could end its
// context, a picture's URL must name the very bytes of its name, and the
// target classification must stay within its limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <common/target_url.h>

#include "html_escape.h"
#include "page_pictures.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool HasAny(std::string_view text, std::string_view bytes)
{
    return text.find_first_of(bytes) != std::string_view::npos;
}

bool HoldsScriptEnd(std::string_view text)
{
    for (std::size_t i = 0; i + 8 <= text.size(); ++i) {
        std::string lower(text.substr(i, 8));
        for (char& c : lower)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower == "</script")
            return true;
    }
    return text.find("<!--") != std::string_view::npos;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool Unreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The URL holds only unreserved bytes, '/' and escapes of two upper-case
// digits, and gives back `path` byte for byte.
bool NamesExactly(std::string_view url, std::string_view path)
{
    std::string bytes;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (Unreserved(url[i]) || url[i] == '/') {
            bytes += url[i];
            continue;
        }
        if (url[i] != '%' || url.size() - i < 3 || HexValue(url[i + 1]) < 0 || HexValue(url[i + 2]) < 0)
            return false;
        bytes += static_cast<char>(HexValue(url[i + 1]) * 16 + HexValue(url[i + 2]));
        i += 2;
    }
    return bytes == path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Require(!HasAny(hessar::HtmlText(text), "<>\"'"));
    Require(!HasAny(hessar::HtmlAttribute(text), "<>\"'\r\n"));
    Require(!HasAny(hessar::JsStringInAttr(text), "<>\"'\r\n"));
    Require(!HasAny(hessar::QueryFieldRef(text), "<>\"'"));
    Require(!HasAny(hessar::FontFace(text), ";:'\"<>{}()"));
    Require(!HasAny(hessar::SafeLink(text), "<>\"'"));
    Require(!HoldsScriptEnd(hessar::ScriptText(text)));
    Require(NamesExactly(hessar::PictureUrl({{}, text}), text));

    std::string target;
    common::TargetKind kind;
    if (common::ClassifyTarget(text.c_str(), target, kind, common::kDefaultTargetPath))
        Require(target.size() <= common::kTargetUrlMax && kind != common::TargetKind::None);
    common::UrlParts parts;
    if (common::SplitUrl(text, parts))
        Require(parts.port.size() <= common::kUrlPortMax && parts.host.size() <= common::kUrlPartMax);
    return 0;
}
