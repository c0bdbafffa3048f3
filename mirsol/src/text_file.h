#pragma once
// A whole text file in memory, read untranslated and handed out line by line
// (a line ends at CR, so CR LF is one line end and a lone LF stays in its
// line; empty lines come out too). Marker texts can be sought anywhere in
// it, and a file opened for writing takes lines one by one. The dependency
// file is read and written with it.

#include <cstdint>

#include <hh/xfile.h>

class CTextFile {
public:
    CTextFile() = default;
    // As the default constructor, then Load.
    CTextFile(const char* path, int flags);
    ~CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    // Opens the file (run-time open flags) and reads it whole: 1, or 0 when
    // it cannot be opened or read, is larger than the whole-file limit, or
    // memory runs out; the object then holds no text. The file stays open
    // until the object goes.
    int Load(const char* path, int flags);
    int IsLoaded() const { return loaded; }
    // Forgets the text: 1.
    int Free();
    // Back to the first line: 1.
    int Rewind();

    // The next line into `buffer` (`size` bytes), cut to size - 1 characters,
    // always NUL-terminated: its length as copied. 0 with no text, -1 at the
    // end of the text (the buffer untouched).
    int ReadLine(char* buffer, int size);

    // Looks for `marker` from the cursor on: 0 when there is no text or it is
    // not found (the cursor stays). Found: mode 0 puts the cursor at the start
    // of the line after the marker, 1 on the marker, 2 just past it, any other
    // mode leaves it; 1.
    int Seek(const char* marker, int mode);

    // Writes CR LF (unless flags hold 0x1) and then the text, to a file
    // loaded for writing: 1, or 0 when a write fails.
    int AppendLine(const char* line, int flags);

private:
    XFile file;
    int32_t loaded = 0;
    const char* cursor = nullptr;
    char* text = nullptr;
};
