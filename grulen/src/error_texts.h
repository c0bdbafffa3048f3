#pragma once

namespace grulen::detail {

// The code page 866 text of a shared error code, or nullptr for a code
// without one.
const char* errorText(short code);

} // namespace grulen::detail
