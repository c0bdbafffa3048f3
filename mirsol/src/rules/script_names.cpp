/*
 * Decides which names may stand unquoted in a script, and escapes a form ID to fit, by comparing
 * bytes with what common::jsIdentifierPart makes of them.
 */
#include "rules/script_names.h"

#include <common/js_text.h>

namespace {

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

bool IsUserFunctionName(std::string_view name)
{
    return !name.empty() && !IsDigit(name[0]) && common::jsIdentifierPart(name) == name;
}

bool IsCallName(std::string_view name)
{
    if (name.empty() || IsDigit(name[0]))
        return false;
    for (const char ch : name)
        if (ch != '$' && common::jsIdentifierPart(std::string_view(&ch, 1)).size() != 1)
            return false;
    return true;
}

std::string FormIdPart(std::string_view formId)
{
    if (!formId.empty() && IsDigit(formId[0])) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const unsigned char digit = static_cast<unsigned char>(formId[0]);
        // The ID "7ab" gives "$37", the hex of the byte '7', and then the identifier part of "ab".
        return std::string{'$', kHex[digit >> 4], kHex[digit & 0xF]} + common::jsIdentifierPart(formId.substr(1));
    }
    return common::jsIdentifierPart(formId);
}
