#include "folder_join.h"

namespace sevrin {

std::string_view TrimSeparators(std::string_view folder)
{
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.remove_suffix(1);
    return folder;
}

std::string WithSeparator(std::string_view folder)
{
    const std::string_view trimmed = TrimSeparators(folder);
    if (trimmed.empty())
        // A folder of separators only is the root itself.
        return folder.empty() ? std::string() : std::string(1, '\\');
    return std::string(trimmed) + '\\';
}

std::string JoinFolder(std::string_view folder, std::string_view name)
{
    return WithSeparator(folder) + std::string(name);
}

} // namespace sevrin
