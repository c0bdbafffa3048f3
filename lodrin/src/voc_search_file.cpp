// Reading a word list from its file and writing it back.

#include <cstring>
#include <string>
#include <string_view>

#include <baslo/baslo.h>
#include <common/replace_file.h>
#include <hh/xfile.h>

#include "home_path.h"
#include "lodrin/voc_search.h"
#include "no_memory.h"
#include "scan_line.h"

namespace {

// Ends of lines and the old end-of-file mark 0x1A make no word at the end
// of a file.
bool HoldsWordText(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] != '\r' && text[i] != '\n' && text[i] != '\x1A')
            return true;
    return false;
}

// The bytes of the whole file, NUL-terminated, in a block of
// basloMalloc (null when it cannot be read, is too large or memory ran out).
char* ReadWholeFile(const char* path, int32_t& length)
{
    XFile file;
    if (!file.Open(PathFromHome(path).c_str(), BASLO_O_RDONLY | BASLO_O_BINARY))
        return nullptr;
    const int32_t fileLength = file.FileLength();
    if (fileLength < 0 || fileLength > CVocSearch::kFileMax)
        return nullptr;
    auto* text = static_cast<char*>(basloMalloc(static_cast<size_t>(fileLength) + 1));
    if (!text) {
        LodrinNoMemory();
        return nullptr;
    }
    length = file.Read(text, fileLength);
    if (length < 0) {
        basloFree(text);
        return nullptr;
    }
    text[length] = '\0';
    return text;
}

} // namespace

bool CVocSearch::TakeLines(const char* text, size_t textLength, size_t fileLength)
{
    size_t position = 0;
    std::string_view line;
    // A line is taken while three bytes of the file remain, or while what
    // remains holds more than line ends: so "a", CR, LF, "bc" gives "bc" too,
    // while a trailing line end still makes no empty word.
    while ((fileLength - position >= 3 || HoldsWordText(text + position, textLength - position))
           && ScanLine(text, textLength, position, line)) {
        if (line.size() >= static_cast<size_t>(kWordSize) || line.starts_with("//"))
            continue;
        if (!(flags & LODRIN_VOC_KEEP_TABS))
            line = line.substr(0, line.find('\t'));
        if (StoreWord(line.data(), line.size()) < 0)
            return false;
    }
    return true;
}

int32_t CVocSearch::ReadFile(const char* path)
{
    if (state != 1 || !path)
        return 0;
    state = 0;
    int32_t length = 0;
    char* text = ReadWholeFile(path, length);
    if (!text)
        return 0;
    // The text ends at its first NUL.
    const auto* nul = static_cast<const char*>(std::memchr(text, '\0', static_cast<size_t>(length)));
    const size_t textLength = nul ? static_cast<size_t>(nul - text) : static_cast<size_t>(length);
    const int32_t stored = words.GetCurCnt();
    const bool taken = TakeLines(text, textLength, static_cast<size_t>(length));
    basloFree(text);
    // Out of memory, the list keeps what it held before this file.
    if (!taken || !ReserveIndex(words.GetCurCnt() + kIndexStep) || !RebuildIndex()) {
        words.SetCurCnt(stored);
        RebuildIndex();
        return 0;
    }
    state = 1;
    return 1;
}

int32_t CVocSearch::Write(const char* path, uint32_t writeFlags)
{
    if (!path)
        return 0;
    char target[BASLO_FIND_BUFFER];
    if (basloNormalizePath(PathFromHome(path).c_str(), target, sizeof(target)) < 0
        || !common::canReplaceFile(target))
        return 0;
    Sort();

    std::string bytes;
    const char* previous = "";
    for (int32_t i = 0; i < count; ++i) {
        const char* word = GetWord(i);
        const bool repeat = std::strcmp(word, previous) == 0;
        const bool empty = word[0] == '\0';
        if ((!repeat || (writeFlags & LODRIN_WRITE_REPEATS)) && (!empty || (writeFlags & LODRIN_WRITE_EMPTY))) {
            bytes += word;
            bytes += "\r\n";
        }
        previous = word;
    }
    return common::replaceFile(target, bytes) == 0 ? 1 : 0;
}

int32_t CVocSearch::Save(uint32_t saveFlags)
{
    return Write(PathFromHome(filePath).c_str(), saveFlags);
}
