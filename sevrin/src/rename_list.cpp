#include "rename_list.h"

#include <baslo/baslo.h>

#include <cstdio>
#include <string>

namespace sevrin {

namespace {

bool IsPlainFileName(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        if (std::string_view("\\/:\"%&|<>^").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> RenameLine(int imageNumber, std::string_view imageName)
{
    if (!IsPlainFileName(imageName))
        return std::nullopt;
    char number[16];
    std::snprintf(number, sizeof number, "%04d", imageNumber);
    const bool blanks = imageName.find(' ') != std::string_view::npos;
    std::string line = "ren doc_page_" + std::string(number) + ".tif ";
    line += blanks ? "\"" + std::string(imageName) + "\"" : std::string(imageName);
    return line + "\r\n";
}

bool AppendRenameLine(int imageNumber, std::string_view imageName)
{
    const std::optional<std::string> line = RenameLine(imageNumber, imageName);
    if (!line) {
        basloConsole("extended print: image %d not put in the rename list: its name is no plain file name",
                     imageNumber);
        return false;
    }
    const int file = basloOpen(kRenameListPath, BASLO_O_WRONLY | BASLO_O_APPEND | BASLO_O_CREAT, 0);
    if (file < 0) {
        basloConsole("extended print: rename list %s cannot be opened", kRenameListPath);
        return false;
    }
    const auto size = static_cast<unsigned>(line->size());
    const bool written = basloWrite(file, line->data(), size) == static_cast<int>(size);
    basloClose(file);
    if (!written)
        basloConsole("extended print: rename list %s not written", kRenameListPath);
    return written;
}

} // namespace sevrin
