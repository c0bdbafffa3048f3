#pragma once
// Fixture files for the whole-file readers, and what the standard services
// write to their console while a test runs.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <engine_testing/scratch_dir.h>

namespace mirsol_testing {

inline void WriteText(const std::string& path, const std::string& bytes)
{
    engine_testing::writeBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// A file of `size` bytes that takes no room on disk.
inline void WriteSparse(const std::string& path, off_t size)
{
    WriteText(path, "");
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
}

class ConsoleLines {
public:
    ConsoleLines() { basloSetConsoleHandler(&OnLine, this, BASLO_CONSOLE_HANDLER_ONLY); }
    ~ConsoleLines() { basloSetConsoleHandler(nullptr, nullptr, 0); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    std::vector<std::string> lines;

private:
    static void OnLine(const char* line, void* self) { static_cast<ConsoleLines*>(self)->lines.push_back(line); }
};

} // namespace mirsol_testing
