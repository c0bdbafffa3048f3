// Brekka_CreateZandor: an empty pack where there is none, never over one.

#include "brekka/brekka.h"

#include <baslo/baslo.h>

#include <string>

namespace {

// The folder part of a Windows-style path, with its separator.
std::string FolderOf(const std::string& path)
{
    const std::size_t end = path.find_last_of("\\/");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// An empty pack whose images lie beside it; its folder is made first.
bool CreatePack(const char* packPath)
{
    const std::string folder = FolderOf(packPath);
    if (!folder.empty())
        basloCheckDirectory(folder.c_str(), 1);
    ZandorPack* pack = ZandorPackCreate(packPath, 1);
    if (pack == nullptr)
        return false;
    const bool rooted = folder.empty() || ZandorSetImageRoot(pack, folder.c_str()) != 0;
    ZandorPackClose(pack);
    return rooted;
}

} // namespace

extern "C" int Brekka_CreateZandor(const char* /*converterFolder*/, const char* packPath, void* /*state60*/,
                                   void* /*scratch256*/)
{
    if (packPath == nullptr) {
        basloConsole("pack converter: no pack path");
        return 0;
    }
    // The main file names the pack; the pack calls refuse to create one
    // where any of its files is left, so a partial pack is reported below.
    if (basloCheckFile(packPath) == 0 && !CreatePack(packPath)) {
        basloConsole("pack converter: pack %s cannot be created", packPath);
        return 0;
    }
    const char unused[1024] = {};
    ZandorPack* pack = ZandorPackOpen(packPath, unused);
    if (pack == nullptr) {
        basloConsole("pack converter: pack %s is there but does not open", packPath);
        return 0;
    }
    ZandorPackClose(pack);
    return 1;
}
