/*
 * Finds the folder this code was loaded from and opens companion libraries there by their ".dll"
 * names. BarLibraryPath maps the name, BarBesideLibrary adds the folder and BarLoadLibrary opens
 * the result. A folder set by BarSetLibraryFolder takes precedence in all of them.
 */
#include "support/bar_library.h"

#include <dlfcn.h>

#include <common/ascii.h>

#include <filesystem>
#include <optional>

namespace {

std::optional<std::string> gFolderOverride;

bool EndsWithDll(std::string_view name)
{
    return name.size() >= 4 && common::asciiEqualNoCase(name.substr(name.size() - 4), ".dll");
}

} // namespace

std::string BarLibraryFolder()
{
    if (gFolderOverride)
        return *gFolderOverride;
    Dl_info info{};
    // dladdr names the loaded object that contains this very function, whatever program is
    // running.
    if (!dladdr(reinterpret_cast<const void*>(&BarLibraryFolder), &info) || !info.dli_fname)
        return ".";
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::weakly_canonical(info.dli_fname, ec);
    // The canonical path follows symbolic links; if that fails, the name the loader gave is used.
    return (ec ? std::filesystem::path(info.dli_fname) : self).parent_path().string();
}

void BarSetLibraryFolder(const char* folder)
{
    if (folder)
        gFolderOverride = folder;
    else
        gFolderOverride.reset();
}

std::string BarBesideLibrary(std::string_view fileName)
{
    return (std::filesystem::path(BarLibraryFolder()) / fileName).string();
}

std::string BarLibraryPath(std::string_view dllName)
{
    if (dllName.find_first_of("/\\") != std::string_view::npos)
        return "";
    // "Reader.DLL" gives the stem "Reader" and then "libReader.so"; the stem keeps its case.
    const std::string_view stem = EndsWithDll(dllName) ? dllName.substr(0, dllName.size() - 4) : dllName;
    if (stem.empty())
        return "";
    return BarBesideLibrary("lib" + std::string(stem) + ".so");
}

void* BarLoadLibrary(std::string_view dllName)
{
    const std::string path = BarLibraryPath(dllName);
    // RTLD_NOW makes an unresolved symbol fail the load here and not at a later call.
    return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* BarGetProcAddress(void* module, const char* name) { return module ? dlsym(module, name) : nullptr; }

void BarFreeLibrary(void* module)
{
    if (module)
        dlclose(module);
}
