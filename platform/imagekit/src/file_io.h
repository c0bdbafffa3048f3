#pragma once
// Whole-file reads with a size cap, and file replacement through a
// temporary file in the same folder.

#include "bytes.h"

#include <imagekit/error.h>

#include <cstdint>
#include <string>
#include <vector>

namespace imagekit::detail {

Result<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t maxBytes);

// Writes `data` beside `path` and renames it over `path`; on any failure the
// temporary file is removed and `path` is left as it was. The new file gets
// mode 0666 less the umask.
Status replaceFile(const std::string& path, Bytes data);

} // namespace imagekit::detail
