#include "home_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "baslo/baslo.h"
#include "guard.h"

namespace fs = std::filesystem;

namespace baslo {

namespace {

std::string withSeparator(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::optional<std::string> existingFolder(const fs::path& folder)
{
    // Absolute, so the text still holds after a change of the current folder.
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec || !fs::is_directory(absolute, ec))
        return std::nullopt;
    return withSeparator(absolute.lexically_normal().string());
}

} // namespace

// Two layouts are served: a program that sits beside its data/ folder (an
// unpacked distribution, or the program's own build folder when data/ is
// copied there), and the installed layout <prefix>/bin/<program> with
// <prefix>/data/. The first that exists wins, so data/ beside the program
// can always override an installed one.
std::optional<std::string> homeBesideProgram(const fs::path& exeFolder)
{
    if (auto beside = existingFolder(exeFolder / "data"))
        return beside;
    return existingFolder(exeFolder / ".." / "data");
}

std::optional<std::string> findHomeDirectory()
{
    // An explicit setting is never second-guessed: when it names no folder
    // there is no home, rather than some other folder the user did not mean.
    if (const char* home = std::getenv("BASLO_HOME"); home && *home)
        return existingFolder(home);

    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    return homeBesideProgram(exe.parent_path());
}

} // namespace baslo

extern "C" {

const char* basloGetHomeDirectory(void)
{
    // Looked up at each call (the environment may change), kept until the
    // next call as the callers expect of the returned text.
    static std::string home;
    return baslo::guarded<const char*>(nullptr, [] () -> const char* {
        auto found = baslo::findHomeDirectory();
        if (!found)
            return nullptr;
        home = std::move(*found);
        return home.c_str();
    });
}

int basloGoToHomeDirectory(void)
{
    const char* home = basloGetHomeDirectory();
    return home && ::chdir(home) == 0 ? 1 : 0;
}

} // extern "C"
