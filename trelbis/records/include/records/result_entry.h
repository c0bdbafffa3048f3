#pragma once
// Filling and reading result entries. Both roads of recognition and the
// outside recognizer store a symbol's text the same way.

#include <trelbis/recog.h>

#include <cstddef>

// Splits text at '|' into the entry's pieces, stored one after another in its
// text area: a text that starts with '|' or holds "||" gives empty pieces;
// what follows the last '|' is a piece only when it holds characters. At
// most 255 pieces are kept and at most 4095 characters of text are read (the
// area holds them with their terminators). The entry's piece count becomes
// the number kept; the byte counts are 0. Returns that count.
int SplitResultText(const char* text, tagBarResultEntry* entry);

// Stores count bytes of binary data as the entry's only piece, with its byte
// count; at most 4095 bytes are kept, terminated. Returns the bytes kept.
int32_t BarPutBinaryPiece(tagBarResultEntry* entry, const void* bytes, int32_t count);

// Piece k (from 1) of the entry when it points into the entry's own text
// area, else nullptr. length receives its characters up to its first zero
// byte, the end of the area or `most`, whichever comes first.
const char* BarEntryPiece(const tagBarResultEntry& entry, int k, size_t most, size_t* length);
