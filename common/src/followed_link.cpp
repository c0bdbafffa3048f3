#include "followed_link.h"

#include "common/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace common {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMostLinks = 40;

// One name of a chain, as it stood when it was looked at.
struct Hop {
    enum Kind { kNothing, kNoLink, kLink, kOthersLink };
    Kind kind = kNothing;
    std::string leadsTo; // a link's text
};

// The link and its folder are judged and read through the descriptors that
// were opened: a link another user puts under the name meanwhile is never
// the one read after the writer's own was judged.
Hop hopAt(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const int folder = ::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int link = folder < 0 ? -1 : ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat linkInfo {};
    struct stat folderInfo {};
    Hop hop;
    if (link >= 0 && ::fstat(link, &linkInfo) == 0 && ::fstat(folder, &folderInfo) == 0) {
        if (!S_ISLNK(linkInfo.st_mode)) {
            hop.kind = Hop::kNoLink;
        } else if (!mayFollowLink(linkInfo, folderInfo)) {
            hop.kind = Hop::kOthersLink;
        } else {
            hop.leadsTo = linkText(link);
            hop.kind = hop.leadsTo.empty() ? Hop::kNothing : Hop::kLink;
        }
    }
    if (link >= 0)
        ::close(link);
    if (folder >= 0)
        ::close(folder);
    return hop;
}

// A link's text names a path from the link's own folder, unless absolute.
std::string pathOfLink(const std::string& link, const std::string& text)
{
    const std::size_t slash = link.rfind('/');
    if (text.front() == '/' || slash == std::string::npos)
        return text;
    return link.substr(0, slash + 1) + text;
}

} // namespace

bool mayFollowLink(const struct stat& link, const struct stat& folder)
{
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string linkText(int link)
{
    std::vector<char> text(256);
    for (;;) {
        const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < text.size())
            return std::string(text.data(), static_cast<std::size_t>(n));
        text.resize(text.size() * 2);
    }
}

int followedLink(const std::string& path, std::string& file)
{
    file = path;
    std::string at = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        const Hop hop = hopAt(at);
        if (hop.kind == Hop::kOthersLink)
            return EACCES;
        if (hop.kind == Hop::kNothing)
            return 0;
        if (hop.kind == Hop::kNoLink) {
            file = at;
            return 0;
        }
        at = pathOfLink(at, hop.leadsTo);
    }
    return 0;
}

} // namespace common
