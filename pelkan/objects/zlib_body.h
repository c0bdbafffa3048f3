#pragma once
// The zlib form of a body, the format the FlateDecode filter reads.

#include <cstddef>
#include <optional>
#include <string>

// Nothing when zlib reports an error: its output is then undefined and must
// not reach a file. `status` receives zlib's code either way.
std::optional<std::string> ZlibCompressBody(const void* bytes, std::size_t count, int* status = nullptr);
