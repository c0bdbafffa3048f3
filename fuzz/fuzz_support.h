#pragma once
// What the fuzz targets share: a quiet console, and a file of the run's own
// for parsers that read a path.

#include <baslo/baslo.h>

#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// Console lines and assertion reports are dropped: a fuzzer meets millions
// of refused inputs, and each refusal writes a line.
inline void quietConsole()
{
    static const bool done = [] {
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        basloSetReportHandler([](const BasloReport* report, void*) {
            return report->kind == BASLO_REPORT_MESSAGE_BOX ? report->defaultAnswer : 0;
        }, nullptr);
        return true;
    }();
    (void)done;
}

// A fresh folder "<temp>/<name>-XXXXXX", removed with the object. Held in a
// static, it goes at exit (a cleanup registered with atexit from inside the
// static's initialiser would run after the static's destructor, and remove
// nothing).
class TempFolder {
public:
    explicit TempFolder(const char* name) : path_(MakeScratchFolder(name)) {}
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A folder of the run's own under the temporary folder, removed at exit.
inline const std::filesystem::path& runFolder()
{
    static const TempFolder folder("engine-fuzz");
    return folder.path();
}

// Writes the input to "input<suffix>" in the run's folder and gives its path.
inline std::string writeInput(const uint8_t* data, std::size_t size, const char* suffix)
{
    const std::string path = (runFolder() / (std::string("input") + suffix)).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();
    return path;
}

} // namespace fuzz
