#pragma once
// The extended pack: a pack with page-image links ($11) and field frames
// ($12). Every pack the exported calls create or open is one.

#include "zandor_pack.h"

class ZandorPack2 : public ZandorPack {
public:
    static constexpr int kLinkFile = 11;
    static constexpr int kFrameFile = 12;

    ZandorPack2() = default;

    // As the base operations, with $11 and $12 among the pack's files.
    int DeleteFiles(int mode) override;
    int Exists() override;
    int CloseFiles() override;
    int Create(const char* path, int mode) override;
    int Open(const char* path, int32_t unused) override;

    XRecFile& Links() { return links; }
    XRecFile& Frames() { return frames; }

private:
    int OpenExtendedFiles();

    XRecFile links;
    XRecFile frames;
};
