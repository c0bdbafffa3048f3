/*
 * Takes a page from a path to a file on disk. TargetOf settles the place first and WritePage
 * refuses a target that is not ok. The text stays in plain line feeds until WritePage expands it
 * for the replacement.
 */
#include "page_file.h"

#include <baslo/baslo.h>
#include <common/protected_file.h>
#include <common/replace_file.h>

#include <optional>

namespace hessar {
namespace {

// The page with CR LF line ends, in a buffer kept as PageBuffer's is.
const std::string& WithCrLf(const std::string& page)
{
    static std::string out;
    out.clear();
    out.reserve(page.size() + page.size() / 16);
    for (const char c : page) {
        // A page that already held CR LF would come out as CR CR LF, so callers pass bare line
        // feeds.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

std::string& PageBuffer()
{
    static std::string page;
    page.clear();
    return page;
}

PageTarget TargetOf(const char* path)
{
    char normal[4096];
    PageTarget target;
    if (!path || !*path || basloNormalizePath(path, normal, sizeof normal) <= 0)
        return target;
    const std::optional<common::ReplaceOptions> options = common::replacementOptions(normal);
    if (!options)
        return target;
    target.ok = true;
    target.options = *options;
    target.path = normal;
    const std::size_t slash = target.path.find_last_of("/\\");
    // "out/a.html" gives "out/", so a file name can be appended directly.
    target.folder = slash == std::string::npos ? std::string() : target.path.substr(0, slash + 1);
    return target;
}

bool WritePage(const PageTarget& target, const std::string& page)
{
    return target.ok && common::replaceFile(target.path, WithCrLf(page), target.options) == 0;
}

} // namespace hessar
