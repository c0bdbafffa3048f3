#include "replace_file.h"

#include <unistd.h>

#include "host.h"

namespace grulen::detail {

std::string reserveTempBeside(const char* target)
{
    const std::string native = nativePath(target);
    if (native.empty())
        return {};
    const std::size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    const std::string base = native.substr(slash == std::string::npos ? 0 : slash + 1);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder + ".~" + base + "." + std::to_string(getpid()) + "." +
                                 std::to_string(++serial) + ".tmp";
        const int handle = fileServices().open(name.c_str(), OpenHow::CreateNew);
        if (handle >= 0) {
            fileServices().close(handle);
            return name;
        }
    }
    return {};
}

bool putInPlace(const std::string& temp, const char* target)
{
    if (renameFile(temp.c_str(), target) == 0)
        return true;
    removeFile(temp.c_str());
    return false;
}

} // namespace grulen::detail
