/*
 * Splits paths at '/' and joins them again from the end, and numbers file names. Components
 * returns views into the text it is given, which must outlive them; WithTail relies on their
 * addresses to find offsets in the path.
 */
#include "picture_paths.h"

#include <common/utf8.h>

#include <limits.h>

#include <algorithm>

namespace hessar {

std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start < path.size();) {
        // After the last slash find gives npos, which min turns into the path's end; "a//b/" gives
        // "a" and "b".
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string LastComponents(std::string_view path, std::size_t count)
{
    const std::vector<std::string_view> parts = Components(path);
    std::string last;
    for (std::size_t i = parts.size() - std::min(count, parts.size()); i < parts.size(); ++i) {
        if (!last.empty())
            last += '/';
        last += parts[i];
    }
    return last;
}

std::string WithTail(std::string_view path, const std::vector<std::string_view>& tail)
{
    const std::vector<std::string_view> parts = Components(path);
    // "/x/pics/a.gif" with the tail "Pics", "A.gif" keeps one component and gives "/x/Pics/A.gif".
    // A longer tail replaces every component, but a leading slash stays.
    const std::size_t kept = parts.size() - std::min(tail.size(), parts.size());
    std::string joined(kept < parts.size() ? path.substr(0, static_cast<std::size_t>(parts[kept].data() - path.data()))
                                           : path);
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (i > 0)
            joined += '/';
        joined += tail[i];
    }
    return joined;
}

std::string Numbered(std::string_view name, unsigned number)
{
    const std::string mark = "~" + std::to_string(number);
    std::size_t dot = name.rfind('.');
    // A leading dot starts no extension: "a.gif" becomes "a~2.gif", but ".gif" becomes ".gif~2".
    // An extension too long to fit beside the mark is cut as part of the name, which also keeps
    // `room` from wrapping below zero.
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot + mark.size() >= NAME_MAX)
        dot = name.size();
    const std::string_view extension = name.substr(dot);
    const std::size_t room = NAME_MAX - mark.size() - extension.size();
    return std::string(common::leadingCharacters(name.substr(0, dot), room)).append(mark).append(extension);
}

} // namespace hessar
