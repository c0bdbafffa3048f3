// Every test program, and each tool it starts, has a home of its own, made
// in the temporary folder as the program starts and taken away as it ends.
// The tools write in a home as they run (the browser its crash reports, GTK
// its settings database, the Qt program its settings, fontconfig a cache of
// the user's fonts), and a user's own settings would reach the tests from
// there. The folders of settings, caches and data follow HOME, as the
// desktop's conventions put them where nothing names another; the folder
// of the running user's sockets and locks, which has no place by default,
// is made in the home too.

#include "engine_testing/scratch_dir.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

namespace {

class TestHome {
public:
    TestHome()
    {
        try {
            home_.emplace();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "the tests' home: %s: the tools the tests start write in the user's own\n",
                         error.what());
            return;
        }
        const std::filesystem::path runtime = home_->path() / "runtime";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("HOME", home_->path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            ::unsetenv(folder);
    }

private:
    std::optional<engine_testing::ScratchDir> home_;
};

const TestHome kHome;

} // namespace
