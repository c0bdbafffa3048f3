#pragma once
// Headless Chromium as the oracle for pages, found on PATH and run without a
// shell, with a profile of its own:
//
//     const engine_testing::Chromium chromium(scratch.path() / "profile");
//     ASSERT_TRUE(chromium.found()) << "chromium is not installed";
//     const engine_testing::ToolRun run =
//         engine_testing::runTool(chromium.command({"--dump-dom", engine_testing::fileUrl(page)}));

#include "engine_testing/tool_run.h"

#include <sys/un.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine_testing {

class Chromium {
public:
    explicit Chromium(const std::filesystem::path& profile)
    {
        const std::optional<std::string> env = findTool("env");
        const std::optional<std::string> chromium = findTool("chromium");
        if (!env || !chromium)
            return;
        command_ = {*env,
                    "TMPDIR=" + socketFolder(),
                    *chromium,
                    "--headless",
                    "--no-sandbox",
                    "--disable-gpu",
                    "--no-first-run",
                    "--allow-file-access-from-files",
                    "--user-data-dir=" + profile.string()};
    }

    bool found() const { return !command_.empty(); }

    // Chromium with `args`: more of its options, then the page's URL.
    std::vector<std::string> command(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv = command_;
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

private:
    // Chromium binds a socket in a folder it makes in the temporary folder
    // ("<folder>/org.chromium.Chromium.XXXXXX/SingletonSocket") and stops at
    // once where that path is more than a socket's address holds: under a
    // longer temporary folder it works in /tmp.
    static std::string socketFolder()
    {
        const std::string folder = std::filesystem::temp_directory_path().string();
        const std::size_t socketPath = folder.size() + sizeof "/org.chromium.Chromium.XXXXXX/SingletonSocket";
        return socketPath <= sizeof(sockaddr_un::sun_path) ? folder : "/tmp";
    }

    std::vector<std::string> command_;
};

} // namespace engine_testing
