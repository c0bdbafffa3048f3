#pragma once
// The symbols as bytes, as the reading process sends them to the caller's:
// a message that is whole or is not taken.

#include "symbols.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillan {

// The symbols, or the negative code and the reason of a failed reading, as
// one message.
std::string SymbolsMessage(const std::vector<Symbol>& symbols);
std::string FailureMessage(int32_t code, const std::string& why);

struct Answer {
    int32_t failure = 0; // 0, or the failed reading's code
    std::string why;     // with a failure
    std::vector<Symbol> symbols;
};

// The answer a message holds; nothing for a message cut short or malformed.
std::optional<Answer> ReadMessage(std::string_view message);

} // namespace quillan
