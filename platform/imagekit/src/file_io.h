#pragma once
// Whole-file reads with a size cap, and whole-file replacement.

#include "bytes.h"

#include <imagekit/error.h>

#include <cstdint>
#include <string>
#include <vector>

namespace imagekit::detail {

Result<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t maxBytes);

// Replaces `path` with `data` through common::replaceFile; on any failure
// `path` is left as it was. A new file gets mode 0666 less the umask, an old
// one keeps its mode.
Status replaceFile(const std::string& path, Bytes data);

} // namespace imagekit::detail
