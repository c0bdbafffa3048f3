#include "mirsol/xtxtread.h"

#include <algorithm>
#include <string>

#include <baslo/baslo.h>
#include <common/ascii.h>
#include <hh/assertion.h>
#include <hh/xfile.h>

namespace {

bool IsAbsolutePath(const char* path)
{
    return path[0] == '/' || path[0] == '\\' || (common::asciiIsAlpha(path[0]) && path[1] == ':');
}

// Relative names have always meant "from the engine's home folder". They are
// joined to it here rather than by making it the current folder, which
// belongs to the program (the filling program resolves its own relative
// paths against its start folder).
std::string PathFromHome(const char* path)
{
    if (IsAbsolutePath(path))
        return path;
    const char* home = basloGetHomeDirectory();
    return home ? std::string(home) + path : std::string(path);
}

// What the run time's text mode did to the bytes it read: a CR right before
// an LF is dropped, and a Ctrl-Z (0x1A) ends the text. Returns the new count.
int TranslateTextMode(char* bytes, int count)
{
    int out = 0;
    for (int in = 0; in < count; ++in) {
        const char c = bytes[in];
        if (c == '\x1A')
            break;
        if (c == '\r' && in + 1 < count && bytes[in + 1] == '\n')
            continue;
        bytes[out++] = c;
    }
    return out;
}

} // namespace

int XTxtRead::Load(const char* path)
{
    Free();
    XFile file;
    if (!path || !file.Open(PathFromHome(path).c_str(), BASLO_O_RDONLY)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    const int32_t diskLen = file.FileLength();
    if (diskLen < 0 || diskLen > kWholeTextFileMax || !text.Create(diskLen + 1)) {
        text.Destroy();
        HH_REPORT_FAILURE();
        return 0;
    }
    char* start = reinterpret_cast<char*>(text.GetData());
    const int Len = file.Read(start, diskLen);
    if (Len < 0) {
        Free();
        HH_REPORT_FAILURE();
        return 0;
    }
    HH_CHECK(Len <= diskLen);
    length = TranslateTextMode(start, std::min(Len, static_cast<int>(diskLen)));
    start[length] = '\0';
    std::replace(start, start + length, '\n', '\0');
    cursor = start;
    return 1;
}

bool XTxtRead::Rewind()
{
    if (!cursor)
        return false;
    cursor = reinterpret_cast<char*>(text.GetData());
    return true;
}

char* XTxtRead::NextLine()
{
    if (!cursor)
        return nullptr;
    char* const end = reinterpret_cast<char*>(text.GetData()) + length;
    while (cursor < end && *cursor == '\0')
        ++cursor;
    if (cursor >= end)
        return nullptr;
    char* line = cursor;
    while (*cursor != '\0')
        ++cursor;
    ++cursor;
    return line;
}

void XTxtRead::Free()
{
    cursor = nullptr;
    length = 0;
    text.Destroy();
}

char* XTxtRead::At(int offset)
{
    return reinterpret_cast<char*>(text.At(offset));
}
