#pragma once
// A symbol's text as the engine carries it: Windows-1251, or refused.
//
// zxing-cpp gives a symbol's bytes as the symbol holds them. With ECIs each
// segment is in the character set its ECI names; without, in the
// symbology's own (DefaultCharset: the engine's bytes for PDF417, ISO
// 8859-1 for Aztec and the linear codes). A text that Windows-1251 cannot
// carry is refused, as the library's own readers refuse it, rather than
// returned as the bytes of another set.
//
// zxing-cpp does not tell a PDF417 symbol's compaction. Text compaction
// carries no byte of 0x80 or above, so data that holds one was byte
// compacted, and it is binary data, as the library's own reader hands on
// what it read in byte compaction; data of ASCII bytes alone is taken for a
// text.

#include "records/result_entry.h"

#include <ZXing/Result.h>

#include <cstdint>
#include <string>

namespace quillan {

struct SymbolText {
    std::string bytes;   // Windows-1251
    SymbolData kind = SymbolData::Text;
    // BAR_ERR_CHARSET (an ECI of a character set not converted) or
    // BAR_ERR_CHARACTER (a character Windows-1251 lacks): not read.
    int16_t refusal = 0;
    int eci = 0;         // the ECI refused, with BAR_ERR_CHARSET
};

// The text of a symbol of the library's symbology code.
SymbolText EngineText(const ZXing::Result& result, int32_t code);

} // namespace quillan
