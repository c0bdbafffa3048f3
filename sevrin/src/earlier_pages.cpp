#include "earlier_pages.h"

#include "page_names.h"

#include <baslo/baslo.h>
#include <common/protected_file.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace sevrin {

void TakeAwayEarlierPage(const std::string& path, const std::string& host)
{
    struct stat earlier {};
    if (::lstat(host.c_str(), &earlier) == 0) {
        if (S_ISDIR(earlier.st_mode))
            return;
        // The converters decline such a file for every user, root too.
        if (common::isProtectedFile(earlier)) {
            basloConsole("extended print: the earlier page file %s is read-only and stays", path.c_str());
            return;
        }
    }
    if (::unlink(host.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG)
        return;
    basloConsole("extended print: the earlier page file %s cannot be removed (errno %d)", path.c_str(), errno);
}

void TakeAwayLinkAt(const std::string& host)
{
    // Where the link cannot go, no page can take its place either, and the
    // page step names the page file then.
    struct stat standing {};
    if (::lstat(host.c_str(), &standing) == 0 && S_ISLNK(standing.st_mode))
        ::unlink(host.c_str());
}

void TakeAwayPagesFrom(const std::string& folder, const std::string& hostFolder, int32_t first)
{
    DIR* entries = ::opendir(hostFolder.empty() ? "." : hostFolder.c_str());
    if (!entries) {
        if (errno != ENOENT)
            basloConsole("extended print: the folder %s cannot be read for earlier page files (errno %d)",
                         folder.c_str(), errno);
        return;
    }
    // Listed first and taken away after: a folder changed while it is read
    // may skip or repeat entries.
    std::vector<std::pair<int32_t, std::string>> beyond;
    while (const dirent* entry = ::readdir(entries)) {
        const std::optional<int32_t> page = PageNumberOf(entry->d_name);
        if (page && *page >= first)
            beyond.emplace_back(*page, entry->d_name);
    }
    ::closedir(entries);
    std::sort(beyond.begin(), beyond.end());
    const std::string hostPrefix = hostFolder.empty() || hostFolder.back() == '/' ? hostFolder : hostFolder + '/';
    for (const auto& [page, name] : beyond)
        TakeAwayEarlierPage(folder + name, hostPrefix + name);
}

} // namespace sevrin
