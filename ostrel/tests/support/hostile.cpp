/*
 * Makes bitmaps that each break one expectation of a bitmap argument, and the sound one they are
 * compared with. Most cases fill a 13 x 5 bitmap and then alter a header field, the block's size
 * or where the pointer comes from; two write a short header by hand. HostileDib owns the memory,
 * keeps its start apart from the pointer handed out, and can snapshot the bytes so that a test
 * sees whether a call changed or freed them.
 */
#include "support/hostile.h"

#include "support/dib_pixels.h"
#include "win/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <random>

namespace ostrel_testing {

namespace {

// 13 pixels leave padding at the end of a row at 1, 8 and 24 bits.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

int EntriesFor(int bits)
{
    return bits <= 8 ? 1 << bits : 0;
}

// With 8 bits: 40 + 1024 + 16 * 5 = 1144 bytes.
uint64_t BytesFor(int width, int height, int bits, uint64_t extra = 0)
{
    return 40 + 4 * EntriesFor(bits) + (uint64_t(width) * bits + 31) / 32 * 4 * height + extra;
}

// A valid header, a grey or black-white palette and random pixel bytes at
// dib; `bytes` is what the memory holds from dib on.
void Fill(DibInfo* dib, uint64_t bytes, int width, int height, int bits)
{
    // Fields not set here, such as biClrUsed, keep the zeros of the fresh block, which means a
    // full palette.
    dib->biSize = 40;
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = static_cast<WORD>(bits);
    dib->biCompression = BI_RGB;
    auto* palette = reinterpret_cast<uint8_t*>(dib) + 40;
    for (int i = 0; i < EntriesFor(bits); ++i)
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<uint8_t>(bits == 1 ? 255 * i : i);
    // Seeding with the depth gives the same pixel bytes on every run.
    std::mt19937 random(static_cast<unsigned>(bits));
    const uint64_t start = 40 + 4 * EntriesFor(bits);
    // Stops at the memory's real size, so a block cut short is not overrun.
    for (uint64_t i = start; i < bytes; ++i)
        reinterpret_cast<uint8_t*>(dib)[i] = static_cast<uint8_t>(random());
}

// The change comes after the fill, so the block keeps the size of the sound bitmap whatever the
// header then claims. A plain function pointer means the lambdas cannot capture.
HostileDib WithHeader(int bits, void (*change)(DibInfo&))
{
    HostileDib dib = Whole(bits);
    change(dib.header());
    return dib;
}

// Rows and width that need 2^32 pixel bytes, or a multiple: a size that
// comes out as 0 when multiplied in 32 bits.
HostileDib WrappingSize(int bits)
{
    const uint64_t width = uint64_t{1} << 28;
    const uint64_t line = (width * bits + 31) / 32 * 4;
    // Divides by the lowest set bit of line, a power of two. At 1 bit line is 2^25 and rows 128,
    // giving 2^32 bytes; at 24 bits line is 3 * 2^28 and rows 16, giving 3 * 2^32.
    const uint64_t rows = (uint64_t{1} << 32) / (line & (~line + 1));
    const uint64_t bytes = BytesFor(kWidth, kHeight, bits);
    // The block has room for the small bitmap alone; the huge size is written into the header
    // afterwards and never allocated.
    HostileDib dib = HostileDib::InGlobalBlock(bytes);
    Fill(dib.get(), bytes, kWidth, kHeight, bits);
    dib.header().biWidth = static_cast<LONG>(width);
    dib.header().biHeight = static_cast<LONG>(rows);
    return dib;
}

std::vector<HostileCase> MakeCases()
{
    std::vector<HostileCase> cases = {
        {"width 0", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biWidth = 0; }); }},
        {"width -5", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biWidth = -5; }); }},
        {"height 0", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biHeight = 0; }); }},
        {"height INT32_MIN", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biHeight = INT32_MIN; }); }},
        {"4 bits", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biBitCount = 4; }); }},
        {"16 bits", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biBitCount = 16; }); }},
        {"2 planes", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biPlanes = 2; }); }},
        {"compression 1", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biCompression = BI_RLE8; }); }},
        {"257 colours", [](int bits) { return WithHeader(bits, [](DibInfo& d) { d.biClrUsed = 257; }); }},
        {"header 12",
         [](int bits) {
             // A core header, its 3-byte palette and one row of one pixel:
             // for 1 bit the block ends before a 40-byte header would.
             const uint64_t bytes = sizeof(BITMAPCOREHEADER) + 3 * EntriesFor(bits) + 4;
             HostileDib dib = HostileDib::InGlobalBlock(bytes);
             const BITMAPCOREHEADER core{12, 1, 1, 1, static_cast<WORD>(bits)};
             std::memcpy(dib.get(), &core, sizeof core);
             return dib;
         }},
        {"block shorter than a header",
         [](int bits) {
             // The first 20 bytes of a good header, up to the compression.
             HostileDib dib = HostileDib::InGlobalBlock(20);
             BITMAPINFOHEADER header{40, 1, 1, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
             std::memcpy(dib.get(), &header, 20);
             return dib;
         }},
        {"bits past the block",
         [](int bits) {
             // One byte short, so just the last byte of the last stored row falls outside.
             const uint64_t bytes = BytesFor(kWidth, kHeight, bits) - 1;
             HostileDib dib = HostileDib::InGlobalBlock(bytes);
             Fill(dib.get(), bytes, kWidth, kHeight, bits);
             return dib;
         }},
        {"width INT32_MAX",
         [](int bits) {
             // The height becomes 1 so that the width alone makes the size too large.
             HostileDib dib = WithHeader(bits, [](DibInfo& d) { d.biWidth = INT32_MAX; });
             dib.header().biHeight = 1;
             return dib;
         }},
        {"size wrapping at 2^32", WrappingSize},
        {"pointer into a block",
         [](int bits) {
             // The bitmap itself is complete; the fault is that its pointer lies 16 bytes after
             // the block's start.
             const uint64_t bytes = BytesFor(kWidth, kHeight, bits);
             HostileDib dib = HostileDib::InGlobalBlock(bytes + 16, 16);
             Fill(dib.get(), bytes, kWidth, kHeight, bits);
             return dib;
         }},
        {"malloc'ed pointer",
         [](int bits) {
             const uint64_t bytes = BytesFor(kWidth, kHeight, bits);
             // Header and pixels are sound here too; the memory just does not come from
             // GlobalAlloc.
             HostileDib dib = HostileDib::InMalloc(bytes);
             Fill(dib.get(), bytes, kWidth, kHeight, bits);
             return dib;
         }},
    };
    return cases;
}

} // namespace

// bytes covers the whole block, so a caller using an offset must add it to the size. memory_ keeps
// the start for Snapshot, while dib_ points offset bytes further in.
HostileDib HostileDib::InGlobalBlock(uint64_t bytes, uint64_t offset)
{
    HostileDib dib;
    dib.block_ = GlobalAlloc(GHND, bytes);
    dib.memory_ = static_cast<uint8_t*>(GlobalLock(dib.block_));
    if (!dib.memory_)
        std::abort();
    dib.bytes_ = bytes;
    dib.dib_ = reinterpret_cast<DibInfo*>(dib.memory_ + offset);
    return dib;
}

HostileDib HostileDib::InMalloc(uint64_t bytes)
{
    HostileDib dib;
    // Zeroed as GHND does, since Fill leaves some header fields untouched.
    dib.memory_ = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!dib.memory_)
        std::abort();
    dib.bytes_ = bytes;
    dib.dib_ = reinterpret_cast<DibInfo*>(dib.memory_);
    return dib;
}

HostileDib::HostileDib(HostileDib&& other) noexcept
    : memory_(other.memory_), bytes_(other.bytes_), block_(other.block_), dib_(other.dib_)
{
    // With both pointers cleared the moved-from object frees nothing; otherwise the memory would
    // be released twice.
    other.memory_ = nullptr;
    other.block_ = nullptr;
    other.dib_ = nullptr;
}

HostileDib::~HostileDib()
{
    // A block the export under test freed after all is already gone: the
    // handle then names nothing and GlobalFree refuses it harmlessly.
    if (block_)
        GlobalFree(block_);
    else
        std::free(memory_);
}

std::string HostileDib::Snapshot() const
{
    // Size 0 means the handle no longer names a block, so its bytes must not be read. The word
    // returned differs from the earlier snapshot and fails the comparison.
    if (block_ && GlobalSize(block_) == 0)
        return "freed";
    return std::string(reinterpret_cast<const char*>(memory_), bytes_);
}

HostileDib Whole(int bits)
{
    const uint64_t bytes = BytesFor(kWidth, kHeight, bits);
    HostileDib dib = HostileDib::InGlobalBlock(bytes);
    Fill(dib.get(), bytes, kWidth, kHeight, bits);
    return dib;
}

const std::vector<HostileCase>& HostileCases()
{
    // The list is built once, on the first call, but each make call creates a new bitmap, so cases
    // do not affect one another.
    static const std::vector<HostileCase> cases = MakeCases();
    return cases;
}

} // namespace ostrel_testing
