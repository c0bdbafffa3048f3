#pragma once
// The library's table of name texts. The pack description keeps, at offset
// 28, a slot that once held the address of the pack's name text; no address
// of this process fits in its 32 bits, so the slot holds a token of this
// table instead. Tokens are never 0.

#include <cstdint>

namespace zandor {

// A token for `text`, which its owner keeps alive until it releases the
// token; 0 when memory runs out.
uint32_t RegisterNameText(const char* text);
// The text of a token; NULL for 0 or a released token.
const char* NameText(uint32_t token);
void ReleaseNameText(uint32_t token);

} // namespace zandor
