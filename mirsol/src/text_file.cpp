/*
 * Holds a whole file in memory as one NUL-terminated buffer and reads it through a cursor. Load
 * fills the buffer and starts the cursor, ReadLine and Seek move it, and Free drops both.
 * AppendLine writes to the file, not the buffer, so the readers do not see its lines without
 * another Load.
 */
#include "text_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <baslo/baslo.h>
#include <hh/assertion.h>

#include "mirsol/xtxtread.h"
#include "text/text_line.h"

using mirsol::NextTextLine;

CTextFile::CTextFile(const char* path, int flags)
{
    Load(path, flags);
}

CTextFile::~CTextFile()
{
    Free();
}

int CTextFile::Load(const char* path, int flags)
{
    Free();
    file.Close();
    if (!file.Open(path, flags))
        return 0;
    const int32_t length = file.FileLength();
    if (length < 0 || length > kWholeTextFileMax)
        return 0;
    char* bytes = static_cast<char*>(basloMalloc(static_cast<size_t>(length) + 1));
    if (!bytes)
        return 0;
    bytes[length] = '\0';
    if (!file.ReadExact(bytes, length)) {
        basloFree(bytes);
        return 0;
    }
    // The members are set only after a full read, so a failed Load leaves no text behind.
    text = bytes;
    cursor = text;
    loaded = 1;
    return 1;
}

int CTextFile::Free()
{
    basloFree(text);
    text = nullptr;
    cursor = nullptr;
    loaded = 0;
    return 1;
}

int CTextFile::Rewind()
{
    cursor = text;
    return 1;
}

int CTextFile::ReadLine(char* buffer, int size)
{
    if (!text || !HH_CHECK(buffer!=NULL&&size>0))
        return 0;
    std::string_view line;
    if (!NextTextLine(cursor, line))
        return -1;
    // The cursor is already past the whole line, so what does not fit is lost to the next call. An
    // empty line returns 0, unlike the -1 at the end.
    const std::size_t n = std::min(line.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int CTextFile::Seek(const char* marker, int mode)
{
    if (!text || !marker)
        return 0;
    const char* found = std::strstr(cursor, marker);
    if (!found)
        return 0;
    const char* past = found + std::strlen(marker);
    std::string_view restOfLine;
    switch (mode) {
    case 0:
        // Moves to the line after the marker's; at the end of the text the cursor just stays
        // there.
        cursor = past;
        NextTextLine(cursor, restOfLine);
        break;
    case 1: cursor = found; break;
    case 2: cursor = past; break;
    default: break;
    }
    return 1;
}

int CTextFile::AppendLine(const char* line, int flags)
{
    if (!(flags & 0x1) && !file.WriteExact("\r\n", 2))
        return 0;
    const int length = line ? static_cast<int>(std::strlen(line)) : 0;
    return file.WriteExact(line ? line : "", length);
}
