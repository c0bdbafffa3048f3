#pragma once
// Filling and reading result entries. Both roads of recognition and the
// outside recognizer store a symbol's text the same way.

#include <trelbis/recog.h>

#include <cstddef>
#include <string_view>

// Splits text at '|' into the entry's pieces, stored one after another in its
// text area: a text that starts with '|' or holds "||" gives empty pieces;
// what follows the last '|' is a piece only when it holds characters. At
// most 255 pieces are kept and at most 4095 characters of text are read (the
// area holds them with their terminators). The entry's piece count becomes
// the number kept; the byte counts are 0. Returns that count.
int SplitResultText(const char* text, tagBarResultEntry* entry);

// What a symbol's bytes are to the caller: a text of pieces, or binary
// data, which the interface hands on whole (PDF417's byte compaction).
enum class SymbolData { Text, Binary };

// Stores a symbol's text, in the engine's character set, the same way
// whichever road read it. Binary data goes whole into the entry as
// BarPutBinaryPiece stores it, '|' and all. A text is split at '|' as
// SplitResultText splits it; a zero byte would end a piece where it stands,
// so a text that holds one is data rather than text: PDF417's goes whole
// too; any other symbology's is refused. 0, or BAR_ERR_CHARACTER with the
// entry as it was.
int16_t PutSymbolText(int32_t code, std::string_view text, SymbolData kind, tagBarResultEntry* entry);

// Stores count bytes of binary data as the entry's only piece, with its byte
// count; at most 4095 bytes are kept, terminated. Returns the bytes kept.
int32_t BarPutBinaryPiece(tagBarResultEntry* entry, const void* bytes, int32_t count);

// Piece k (from 1) of the entry when it points into the entry's own text
// area, else nullptr. length receives its characters up to its first zero
// byte, the end of the area or `most`, whichever comes first.
const char* BarEntryPiece(const tagBarResultEntry& entry, int k, size_t most, size_t* length);
