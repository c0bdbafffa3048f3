#pragma once
// For the library's own tests: the recoding registry is process-wide and
// only grows, so a test that fills it puts it back to its four built-in
// pairs afterwards.

namespace grulen::detail {

void resetRecodingRegistry();

} // namespace grulen::detail
