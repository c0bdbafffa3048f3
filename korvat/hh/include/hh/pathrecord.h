#pragma once
// A path text of at most 259 characters and a flag word: a fixed record of
// 264 bytes that is copied whole by assignment. Every change that would not
// fit is refused (0, record unchanged), never cut short.

#include <cstdint>

#include <hh_export.h>

class HH_EXPORT PathRecord {
public:
    static constexpr int kCapacity = 260; // characters, the NUL included

    PathRecord();
    // Set(source) when source is not NULL; an over-long text leaves it empty.
    explicit PathRecord(const char* source);

    // Copies `source` in and clears the flag; NULL changes nothing but the flag.
    int Set(const char* source);
    // Copies `source` in; NULL is refused.
    int Copy(const char* source);
    int Append(const char* tail);
    // Appends '\' to a non-empty text that ends with no separator ('\' or '/').
    int AddBackslash();

    // The path is taken apart as drive ("X:"), folder (up to the last '\'
    // or '/'), file name and extension (from the name's last '.'), and put
    // together again with one part changed. A result of 260 characters or
    // more is refused: the record stays as it was.

    // The extension becomes `extension` (a leading '.' is optional; an empty
    // one leaves the name without any).
    PathRecord& ReplaceExtension(const char* extension);
    // Drive and folder stay; `name` becomes the whole file name, the old
    // extension going with the old name.
    PathRecord& ReplaceFileName(const char* name);
    // Only the file name is left, without drive, folder and extension.
    PathRecord& KeepBaseName();
    // Only the file name with its extension is left.
    PathRecord& KeepFileName();
    // Only the extension, with its dot, is left.
    PathRecord& KeepExtension();

    // The empty text, the flag cleared.
    void Clear();

    operator const char*() const { return text; }
    uint32_t GetFlag() const { return flag; }

private:
    char text[kCapacity];
    uint32_t flag;
};

static_assert(sizeof(PathRecord) == 264);

// Cuts a path down to its drive and folder, in place: "C:\forms\a.korvat"
// gives "C:\forms\", a bare file name gives "". Returns `path`.
HH_EXPORT char* NormalizePath(char* path);
