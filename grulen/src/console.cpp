#include "grulen/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <common/console_text.h>

#include "grulen/assert_report.h"
#include "host.h"

namespace {

constexpr std::size_t kTextBuffer = 4096;
constexpr std::size_t kNameSize = 256;

GrulenConsoleHandler g_handler = nullptr;
char g_fileName[kNameSize] = "";

// One open, write and close per text, so the log is complete whatever
// happens to the process next. A file that cannot be opened loses the text.
void appendToFile(const char* text)
{
    auto& io = grulen::detail::fileServices();
    const int handle = io.open(g_fileName, grulen::detail::OpenHow::Append);
    if (handle < 0)
        return;
    std::string line = text;
    line += '\n';
    io.write(handle, line.data(), unsigned(line.size()));
    io.close(handle);
}

} // namespace

int CONSOLE(const char* format, ...)
{
    if (!format)
        return 0;
    char buffer[kTextBuffer];
    buffer[0] = '\n';
    va_list args;
    va_start(args, format);
    const int formatted = std::vsnprintf(buffer + 1, sizeof buffer - 1, format, args);
    va_end(args);
    if (formatted < 0)
        return 0;

    if (g_handler)
        return g_handler(buffer);

    // Exactly one newline in front, whether or not the text brought its own.
    const char* text = buffer[1] == '\n' ? buffer + 1 : buffer;
    const bool cut = formatted >= int(sizeof buffer) - 1;
    std::fputs(common::consoleText(text, cut).c_str(), stderr);
    if (g_fileName[0])
        appendToFile(text);
    return std::min(formatted, int(kTextBuffer) - 2);
}

GrulenConsoleHandler grulenSetConsoleHandler(GrulenConsoleHandler handler)
{
    g_handler = handler;
    return handler;
}

const char* SetConsoleFile(const char* name)
{
    const std::string chosen = name ? std::string(name) : grulen::detail::scratchFile("BlackBox.txt");
    if (GRULEN_ASSERT(chosen.size() < kNameSize))
        std::memcpy(g_fileName, chosen.c_str(), chosen.size() + 1);
    return g_fileName;
}

const char* GetConsoleFile()
{
    return g_fileName;
}
