#include "objects/zlib_body.h"

#include <zlib.h>

std::optional<std::string> ZlibCompressBody(const void* bytes, std::size_t count, int* status)
{
    // Half as much again and 12 bytes: more than zlib ever needs for its form.
    std::string packed(count + count / 2 + 12, '\0');
    uLongf packedSize = packed.size();
    const int result = compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                                static_cast<const Bytef*>(bytes), static_cast<uLong>(count));
    if (status)
        *status = result;
    if (result != Z_OK)
        return std::nullopt;
    packed.resize(packedSize);
    return packed;
}
