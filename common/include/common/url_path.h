#pragma once
// A file's path written as the path of a URL, so that a browser asks the
// file system for exactly the path's bytes. Written as they are, some bytes
// would be read otherwise: '#' begins the fragment, '?' the query, '%' an
// escape, a tab or a line break is dropped, '\' is taken for '/', ':' in a
// relative path's first segment ends a scheme, and a byte above 127 is read
// as a letter of the page's encoding and asked for in UTF-8.

#include "common_export.h"

#include <string>
#include <string_view>

namespace common {

// `path` with every byte but ASCII letters, digits, '-', '.', '_', '~' and
// '/' written as '%' and two upper-case hexadecimal digits, so a name keeps
// its bytes whether they spell UTF-8 or not. The result holds nothing that
// could end an HTML attribute or a URL's path.
COMMON_EXPORT std::string percentEncodePath(std::string_view path);

} // namespace common
