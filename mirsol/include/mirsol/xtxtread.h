#pragma once
// The engine's whole-file text reader. Load takes a text file into memory in
// one piece, as the run time's text mode read it (CR LF arrives as LF, a
// Ctrl-Z byte ends the text); NextLine then hands out its lines in place, one
// by one, skipping empty ones. A line feed ends a line, so a lone CR stays in
// its line. The rules compiler, the vocabularies and the PDF converter each
// compile this reader in.

#include <cstdint>

#include <hh/xpool.h>

// Both whole-file readers refuse a larger file, as if it could not be read:
// texts, scripts and word lists are far smaller, and the whole file is held
// in memory.
inline constexpr int32_t kWholeTextFileMax = 256 * 1024 * 1024;

class XTxtRead {
public:
    XTxtRead() = default;
    XTxtRead(const XTxtRead&) = delete;
    XTxtRead& operator=(const XTxtRead&) = delete;

    // Reads the whole file: 1, or 0 after one console line "*** File ..."
    // when it cannot be opened, is too large, memory runs out or the read
    // fails; the reader is then empty. A relative path is taken from the
    // engine's home folder; the current folder is never changed.
    int Load(const char* path);

    // Back to the first line; false when nothing is loaded.
    bool Rewind();

    // The next non-empty line, NUL-terminated, or NULL at the end. Valid until
    // Free, the next Load or destruction.
    char* NextLine();

    // Forgets the text.
    void Free();

    // True when no text is loaded.
    bool operator!() const { return cursor == nullptr; }

    // The text's bytes from `offset` on (line feeds are NULs); NULL, after an
    // assertion report, when nothing is loaded or the offset lies outside.
    char* At(int offset);

    // Bytes of the loaded text, after the text-mode translation.
    int GetLength() const { return length; }

private:
    XPool text;
    char* cursor = nullptr;
    int length = 0;
};
