#pragma once
// zxing-cpp run in a child process, so that a failed assertion or a crash
// inside it ends that process and not the caller's, and a read that never
// ends is ended at the field's time limit. A page read from its file is
// decoded in that process too, so that the limit covers decoding it.
//
// Debian builds zxing-cpp 1.4 with its assertions (over fifty checks) and
// they abort. The one known to fail on real pages is avoided where the
// symbols are found (symbols.cpp), but not on every page, and the others
// guard inner states that a hostile page may reach. The child shares the
// caller's memory as it was at the call, reads the page, sends the symbols
// back through a pipe and ends without running the caller's exit handlers.

#include "grey_page.h"
#include "symbols.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillan {

struct Found {
    // 0, or the reason nothing was found: kReaderStopped (the child ended
    // without its answer: a failed assertion, a crash), kReaderOutOfTime (it
    // had not answered within the limit and was ended), kUnreadablePage (the
    // image file could not be decoded) or kReaderFailed (no child could be
    // started, or the reading threw), told in why.
    int32_t failure = 0;
    std::string why;
    std::vector<Symbol> symbols;
};

inline constexpr int32_t kUnreadablePage = -2;
inline constexpr int32_t kReaderFailed = -3;
inline constexpr int32_t kReaderStopped = BAR_ERR_READER_STOPPED;
inline constexpr int32_t kReaderOutOfTime = BAR_ERR_TIME_LIMIT;

// The field's time when nothing limits it.
inline constexpr int32_t kNoTimeLimit = 2147483647;

// What the child runs; FindSymbols, unless a test puts another in.
using SymbolReader = std::vector<Symbol> (*)(const GreyPage& page, int32_t code);

// reader(page, code) in a child process that is given limitMs milliseconds
// (kNoTimeLimit: as long as it takes) to answer; past them it is killed.
Found FindSymbolsApart(const GreyPage& page, int32_t code, int32_t limitMs, SymbolReader reader = FindSymbols);

// The same for the first page of the image file at path (as LoadGreyPage
// takes it), which the child decodes within the limit before reading it.
Found FindSymbolsInFileApart(const std::string& path, int32_t code, int32_t limitMs, SymbolReader reader = FindSymbols);

} // namespace quillan
