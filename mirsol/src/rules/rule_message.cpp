#include "rules/rule_message.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>

namespace {

using LoadStringFunction = int (*)(unsigned id, char* buffer, int size);

constexpr int kMessageSize = 256;

void* gModule = nullptr;
LoadStringFunction gLoadString = nullptr;
char gMessage[kMessageSize];
std::optional<std::string> gFolderOverride;

} // namespace

std::string MessageLibraryFolder()
{
    if (gFolderOverride)
        return *gFolderOverride;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&MessageLibraryFolder), &info) || !info.dli_fname)
        return {};
    // dli_fname is the path the loader used; a relative one would be taken
    // from the current folder, so it is made absolute at once.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::weakly_canonical(info.dli_fname, ec);
    return ec ? std::string() : self.parent_path().string();
}

void SetMessageLibraryFolder(const char* folder)
{
    if (folder)
        gFolderOverride = folder;
    else
        gFolderOverride.reset();
}

int LoadMessageLibrary()
{
    FreeMessageLibrary();
    const std::string folder = MessageLibraryFolder();
    if (folder.empty())
        return 0;
    // A path with a "/" makes dlopen take the file as named, never a search.
    const std::string path = (std::filesystem::absolute(folder) / kMessageLibraryName).string();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return 0;
    auto loadString = reinterpret_cast<LoadStringFunction>(dlsym(module, "MirsolRsLoadString"));
    if (!loadString) {
        dlclose(module);
        return 0;
    }
    gModule = module;
    gLoadString = loadString;
    return 1;
}

void FreeMessageLibrary()
{
    if (gModule)
        dlclose(gModule);
    gModule = nullptr;
    gLoadString = nullptr;
}

const char* RuleMessage(int n)
{
    gMessage[0] = '\0';
    if (gLoadString && n >= 0 && gLoadString(static_cast<unsigned>(n), gMessage, kMessageSize) <= 0)
        gMessage[0] = '\0';
    gMessage[kMessageSize - 1] = '\0';
    return gMessage;
}
