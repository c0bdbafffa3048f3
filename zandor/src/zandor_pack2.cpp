#include "zandor_pack2.h"

#include "report.h"

namespace {

constexpr int kLinkSize = 32;
constexpr int kFrameSize = 64;

} // namespace

int ZandorPack2::DeleteFiles(int mode)
{
    return DeleteFileSet(mode, true);
}

int ZandorPack2::Exists()
{
    return AnyFileExists(true);
}

int ZandorPack2::CloseFiles()
{
    if (!ZandorPack::CloseFiles())
        return 0;
    const int linksClosed = links.Close();
    const int framesClosed = frames.Close();
    return linksClosed && framesClosed;
}

int ZandorPack2::OpenExtendedFiles()
{
    bool opened;
    {
        Commit commit(*this); // missing files are made here
        opened = OpenRecordFile(links, kLinkFile, kLinkSize) && OpenRecordFile(frames, kFrameFile, kFrameSize);
    }
    return opened ? 1 : 0;
}

int ZandorPack2::Create(const char* path, int mode)
{
    if (!ZandorPack::Create(path, mode))
        return 0;
    if (!OpenExtendedFiles()) {
        CloseFiles();
        DeleteFiles(0);
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}

int ZandorPack2::Open(const char* path, int32_t unused)
{
    if (!ZandorPack::Open(path, unused))
        return 0;
    if (!OpenExtendedFiles()) {
        CloseFiles();
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}
