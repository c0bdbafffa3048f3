#pragma once
// A stand-in for an outside tool, first on PATH for a scope, so that a test
// sees what a check makes of an oracle that cannot run: one that a wrapper
// fails to start (exit 127), that says nothing and fails, or that dies.
//
//     const engine_testing::ScopedFakeTool qpdf("qpdf", "exit 127");

#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace engine_testing {

class ScopedFakeTool {
public:
    // `name` runs the shell commands `body`.
    ScopedFakeTool(const std::string& name, const std::string& body)
    {
        const std::filesystem::path tool = folder_.path() / name;
        std::ofstream(tool) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        path_.emplace("PATH", folder_.path().string() + (path ? ":" + std::string(path) : std::string()));
    }
    ScopedFakeTool(const ScopedFakeTool&) = delete;
    ScopedFakeTool& operator=(const ScopedFakeTool&) = delete;

    // The folder the stand-in lies in, for other tools to join it.
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    ScratchDir folder_;
    std::optional<ScopedEnv> path_;
};

} // namespace engine_testing
