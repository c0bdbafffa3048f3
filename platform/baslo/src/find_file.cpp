// Looking a file up by name, or by a wildcard pattern, in one folder.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <common/file_name_case.h>

#include "baslo/baslo.h"
#include "case_fold.h"
#include "guard.h"
#include "path_normalizer.h"

namespace fs = std::filesystem;

namespace {

struct Matches {
    int count = 0;
    common::BestEntry best; // as the path rule orders names, so every road finds one file
};

// A pattern's wildcards stand for letters in any case: of the names it
// matches in its own spelling the lowest in byte order is taken, as it
// always was, and those it matches in its other spelling come after them.
common::NameMatch patternRank(common::NameMatch match, bool wildcards)
{
    return wildcards && match == common::NameMatch::AsWritten ? common::NameMatch::SameSpelling : match;
}

Matches findMatches(const std::string& folder, std::string_view pattern)
{
    // "*.*" is the Windows spelling of "every name", dot or no dot.
    if (pattern == "*.*")
        pattern = "*";
    const bool wildcards = pattern.find_first_of("*?") != std::string_view::npos;
    Matches matches;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const common::NameMatch match = baslo::matchWildcard(pattern, name);
        if (match == common::NameMatch::None)
            continue;
        ++matches.count;
        matches.best.offer(patternRank(match, wildcards), name);
    }
    return matches;
}

int findFile(char* found, const char* name, const char* folder)
{
    found[0] = '\0';
    auto nativeFolder = baslo::normalizeArgument(folder && *folder ? folder : ".");
    if (!nativeFolder || !*name)
        return -1;
    // A name with folders of its own ("sub\x.txt") is looked up there.
    std::string pattern(name);
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    std::string searchFolder = *nativeFolder;
    if (auto slash = pattern.rfind('/'); slash != std::string::npos) {
        searchFolder = baslo::normalizePath(baslo::join(searchFolder, pattern.substr(0, slash + 1)));
        pattern.erase(0, slash + 1);
    }

    Matches matches = findMatches(searchFolder, pattern);
    if (matches.count == 0)
        return 0;
    // The full path, as the callers keep it beyond a change of folder.
    std::error_code ec;
    fs::path full = fs::absolute(baslo::join(searchFolder, *matches.best.found()), ec);
    if (ec)
        return -1;
    std::string path = full.lexically_normal().string();
    if (path.size() >= BASLO_FIND_BUFFER)
        return -1;
    std::memcpy(found, path.c_str(), path.size() + 1);
    return matches.count;
}

} // namespace

extern "C" int basloFindFile(char* found, const char* name, const char* folder)
{
    if (!found || !name)
        return -1;
    return baslo::guarded(-1, [&] { return findFile(found, name, folder); });
}
