#include "native_path.h"

#include <filesystem>
#include <unistd.h>

#include "baslo/baslo.h"

namespace nimbet {

std::string nativePath(const char* path)
{
    if (!path || !*path)
        return {};
    std::string out(4096, '\0');
    const int length = basloNormalizePath(path, out.data(), out.size());
    if (length <= 0)
        return {};
    out.resize(size_t(length));
    return out;
}

bool canReplace(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    // The new file is written beside the old one and renamed over it.
    fs::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    if (!fs::is_directory(folder, ec) || access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status))
        return !file.filename().empty();
    return fs::is_regular_file(status) && access(file.c_str(), W_OK) == 0;
}

} // namespace nimbet
