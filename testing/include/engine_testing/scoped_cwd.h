#pragma once
// The current folder for a scope, put back afterwards: a test that works
// from a scratch folder must not leave the tests after it in a folder that
// is removed with it.

#include <filesystem>
#include <system_error>

namespace engine_testing {

class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& folder) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCwd()
    {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path old_;
};

} // namespace engine_testing
