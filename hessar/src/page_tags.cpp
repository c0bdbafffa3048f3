/*
 * Joins markup by plain concatenation; only attribute values are escaped here, so tag names and
 * attribute runs go out as given.
 */
#include "page_tags.h"

#include "html_escape.h"

#include <cstdarg>
#include <cstdio>

namespace hessar {

std::string Open(const std::string& tag, const std::string& attributes)
{
    return "<" + tag + attributes + ">";
}

std::string Close(const std::string& tag)
{
    return "</" + tag + ">";
}

std::string Attribute(const std::string& name, const std::string& value)
{
    return " " + name + "=\"" + HtmlAttribute(value) + "\"";
}

std::string FormatString(const char* format, ...)
{
    va_list args, again;
    va_start(args, format);
    // The measuring pass uses up its argument list, so the writing pass needs a copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (size > 0) {
        // One byte more for the terminator vsnprintf writes, dropped again below.
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(again);
    return text;
}

} // namespace hessar
