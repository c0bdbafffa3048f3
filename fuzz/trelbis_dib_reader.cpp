// libFuzzer entry: a packed bitmap from a caller, as bytes in a global
// block, measured by the header accessors and read line by line, in
// sequence, at positions, and as a zone through a page reader.

#include <baslo/baslo.h>
#include <win/global_memory.h>

#include "image/dib_reader.h"
#include "image/rec_bmp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void quietConsole(const char*, void*) {}

// The access callbacks take no context argument, so the reader they serve is handed to them here;
// it must be set before the access record is used.
DibImxsReader* gReader = nullptr;

int16_t Open(tagBarImageInfo* out)
{
    ImxsInfo info;
    // Height and line bytes are narrowed to 16 bits below, so larger values are refused: a height
    // of 65537 would otherwise pass as 1.
    if (!gReader->Open(&info) || info.height > UINT16_MAX || info.bytesPerLine > UINT16_MAX)
        return 0;
    *out = tagBarImageInfo{uint16_t(info.height), uint16_t(info.width), uint16_t(info.bytesPerLine), 0,
                           uint16_t(info.dpiX), uint16_t(info.dpiY), info.invert, 0, 0, 0};
    return 1;
}
int16_t Get(uint8_t* buffer, int32_t first, int32_t count) { return int16_t(gReader->ReadLines(buffer, first, count)); }
int16_t Close() { return int16_t(gReader->Close()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 4 || size > (1u << 20))
        return 0;
    basloSetConsoleHandler(&quietConsole, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(bytes, data, size);
    auto* dib = reinterpret_cast<DibInfo*>(bytes);
    // The accessors look into a 40-byte bitmap header, so a shorter block skips them; the volatile
    // sum keeps the calls from being optimised away.
    if (size >= 40) {
        volatile int64_t sink = int64_t(DibHdrWidth(dib)) + DibHdrHeight(dib) + DibHdrColors(dib) + DibHdrPaletteBytes(dib);
        (void)sink;
    }

    DibImxsReader reader(dib, false);
    ImxsInfo info;
    if (reader.Open(&info)) {
        std::vector<uint8_t> lines(size_t(info.bytesPerLine) * size_t(info.height));
        int32_t got = 0;
        // A read may give fewer bytes than asked, so the loop goes on until the buffer is full or
        // a read gives nothing or fails.
        for (int n; got < int32_t(lines.size()) && (n = reader.Read(lines.data() + got, int32_t(lines.size()) - got)) > 0;)
            got += n;
        reader.ReadLines(lines.data(), 0, info.height);
        reader.ReadLines(lines.data(), info.height - 1, 2);
        reader.Close();

        gReader = &reader;
        tagImageAccess access{Open, nullptr, Get, Close};
        tagRecBmp zone{};
        // Inset from the edges, and inverted for a tiny image: width 3 gives left 3, right 1.
        const tagRect16 r{3, 1, int16_t(info.width - 2), int16_t(info.height - 1)};
        ReadZoneToRecBmp(&zone, &access, &r);
        FreeRecBmp(&zone);
    }
    GlobalFree(block);
    basloSetConsoleHandler(nullptr, nullptr, 0);
    return 0;
}
