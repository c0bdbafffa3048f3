#pragma once
// The symbols as bytes, as the reading process sends them to the caller's:
// a message that is whole or is not taken.

#include "symbols.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillan {

// The symbols, or the reason the reading failed, as one message.
std::string SymbolsMessage(const std::vector<Symbol>& symbols);
std::string FailureMessage(const std::string& why);

struct Answer {
    bool failed = false;
    std::string why;              // with failed
    std::vector<Symbol> symbols;
};

// The answer a message holds; nothing for a message cut short or malformed.
std::optional<Answer> ReadMessage(std::string_view message);

} // namespace quillan
