#pragma once
// Fixture files for the whole-file readers, and what the standard services
// write to their console while a test runs.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <engine_testing/console_lines.h>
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

using engine_testing::ConsoleLines;

// BASLO_HOME and the current folder for one test, both put back afterwards.
class HomeAndCurrentFolder {
public:
    HomeAndCurrentFolder(const std::filesystem::path& home, const std::filesystem::path& current)
        : oldCurrent_(std::filesystem::current_path())
    {
        if (const char* old = std::getenv("BASLO_HOME"))
            oldHome_ = old;
        ::setenv("BASLO_HOME", home.c_str(), 1);
        std::filesystem::current_path(current);
    }
    ~HomeAndCurrentFolder()
    {
        std::filesystem::current_path(oldCurrent_);
        if (oldHome_)
            ::setenv("BASLO_HOME", oldHome_->c_str(), 1);
        else
            ::unsetenv("BASLO_HOME");
    }
    HomeAndCurrentFolder(const HomeAndCurrentFolder&) = delete;
    HomeAndCurrentFolder& operator=(const HomeAndCurrentFolder&) = delete;

private:
    std::filesystem::path oldCurrent_;
    std::optional<std::string> oldHome_;
};

} // namespace mirsol_testing
