#pragma once
// Reading the recognizer's text files: lines ended by CR LF, blank-separated
// tokens, sections "[NAME]" and data lines between them.
//
// The line reader keeps one buffer for the whole process: read one file at
// a time, and reset the reader (BarReadLine with no file) before the next.

#include "support/bar_file_io.h"

// Bytes the line reader takes from its file at a time.
inline constexpr int kBarLineChunk = 512;

// Reads the next line into buffer (size bytes, terminator included): its
// length, the CR LF cut off. -1 at the end of the file or at a zero byte (a
// last line without CR LF is not returned); -2 when no line end came within
// size - 1 characters (buffer then holds them, terminated). Without a file
// the reader's buffer is released and its state reset; 0.
int BarReadLine(char* buffer, int size, BarFile* file);

// Copies the next blank-separated token of text into token (size bytes) and
// returns the text behind it. A token stops at a blank, a tab, the end of
// the text or a CR LF. A token of size - 1 characters or more comes back
// empty and text is returned as it was.
const char* BarNextToken(const char* text, char* token, int size);

// Moves to the first line that begins with '[' and whose first token is
// name, with case: 1, or the line reader's negative result.
int BarFindSection(BarFile* file, const char* name);

// The next data line, skipping empty lines and lines that begin with ';', a
// blank or a tab: 0; -4 when a section header ("[...") comes first; the line
// reader's negative result otherwise.
int BarNextDataLine(char* buffer, int size, BarFile* file);
