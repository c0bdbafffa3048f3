// libFuzzer entry: what the Aztec reader makes of an image. Byte 0 picks the
// road: even, a module grid (byte 1 the size, then the modules' bits row by
// row) for the mode message, the layers, the check words, the text and its
// character sets; odd, a small page (bytes 1 and 2 its width, then its
// pixels' bits row by row, set dark) for the line extractor's boxes, the
// bull's-eye, the byte map and the module grid, and the reading after them.

#include "aztec/aztec_layers.h"
#include "aztec/aztec_recog.h"
#include "aztec/aztec_text.h"
#include "fuzz_support.h"

#include <trelbis/recog.h>

#include <telvar/telvar.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kMostWidth = 1024;
constexpr int kMostHeight = 1024;

bool Bit(const uint8_t* bits, size_t size, size_t i) { return i / 8 < size && (bits[i / 8] >> (7 - i % 8) & 1); }

void ReadModules(const uint8_t* data, size_t size)
{
    auto w = std::make_unique<AztecWorkspace>();
    const int n = std::min(19 + 4 * (data[1] % 34), int(kAztecMaxSide));
    w->n = int16_t(n);
    w->centreColumn = w->centreRow = int16_t(n / 2);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            w->modules[y][x] = Bit(data + 2, size - 2, size_t(y * n + x));
    std::string text;
    if (ReadAztecSymbol(w.get()) == 0)
        AztecEngineText(w.get(), text);
}

// The page the reader entries read, one line of bytes per row.
struct Page {
    int width = 0, height = 0, lineBytes = 0;
    const uint8_t* bits = nullptr;
    size_t size = 0;
    int next = 0; // the line Read gives next
} gPage;

int16_t Open(tagBarImageInfo* info)
{
    *info = tagBarImageInfo{};
    info->wImageHeight = uint16_t(gPage.height);
    info->wLineWidth = uint16_t(gPage.width);
    info->wLineBytes = uint16_t(gPage.lineBytes);
    info->wDpiX = info->wDpiY = 300;
    gPage.next = 0;
    return 1;
}

int16_t Lines(uint8_t* buffer, int32_t first, int32_t count)
{
    int16_t done = 0;
    for (int32_t y = first; y < first + count && y < gPage.height; ++y, ++done)
        for (int i = 0; i < gPage.lineBytes; ++i) {
            const size_t at = size_t(y) * size_t(gPage.lineBytes) + size_t(i);
            buffer[size_t(done) * size_t(gPage.lineBytes) + size_t(i)] = at < gPage.size ? gPage.bits[at] : 0;
        }
    return done;
}

// Whole lines from where the last read stopped.
int16_t Read(uint8_t* buffer, int32_t bytes)
{
    const int16_t lines = Lines(buffer, gPage.next, bytes / gPage.lineBytes);
    gPage.next += lines;
    return int16_t(lines * gPage.lineBytes);
}

int16_t Close() { return 1; }

void ReadPage(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    gPage.width = 8 + (data[1] | data[2] << 8) % (kMostWidth - 8);
    gPage.lineBytes = (gPage.width + 31) / 32 * 4;
    gPage.bits = data + 3;
    gPage.size = size - 3;
    gPage.height = int(std::min<size_t>(kMostHeight, gPage.size / size_t(gPage.lineBytes)));
    if (gPage.height < 8)
        return;
    tagImageAccess access{Open, Read, Lines, Close};
    TelvarPageStart(&access);
    int bars = 0, lines = 0;
    TelvarExtractLines(70, 50, &bars, &lines);
    tagBarPage record{};
    record.dpi = 300;
    BAR_PageStart(&record);
    tagBarField field{};
    field.code = BAR_AZTEC;
    field.zone = {0, 0, int16_t(gPage.width - 1), int16_t(gPage.height - 1)};
    auto list = std::make_unique<tagBarResultList>();
    BarAztecStage(&access, &field, list.get());
    TelvarPageFinish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietConsole();
    if (size < 2)
        return 0;
    if (data[0] % 2 == 0)
        ReadModules(data, size);
    else
        ReadPage(data, size);
    return 0;
}
