#pragma once
// The standard output of a shell command, for outside tools as oracles;
// nothing when it failed.

#include <cstdio>
#include <optional>
#include <string>

namespace mirsol_testing {

inline std::optional<std::string> RunCommand(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

} // namespace mirsol_testing
