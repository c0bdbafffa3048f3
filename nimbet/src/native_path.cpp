#include "native_path.h"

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

} // namespace nimbet
