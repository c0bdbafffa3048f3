#pragma once
// Helpers for the tests of the standard services: settings that a test
// changes for itself and puts back (the environment's are
// engine_testing::ScopedEnv, the current folder's engine_testing::ScopedCwd),
// and fixtures made on the spot.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <engine_testing/scoped_cwd.h>
#include <engine_testing/scoped_env.h>
#include <engine_testing/scratch_dir.h>

namespace baslo_testing {

using engine_testing::ScopedCwd;

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

inline void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    engine_testing::writeBytes(path.string(), std::vector<unsigned char>(text.begin(), text.end()));
}

inline std::string readText(const std::filesystem::path& path)
{
    auto bytes = engine_testing::readBytes(path.string());
    return std::string(bytes.begin(), bytes.end());
}

} // namespace baslo_testing
