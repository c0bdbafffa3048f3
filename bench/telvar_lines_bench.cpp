// The line extractor on a whole A4 page at 300 dpi, with Leptonica's
// 8-connected component search over the same page as the anchor.

#include <telvar/telvar.h>

#include <barpages/bar_pages.h>

#include <benchmark/benchmark.h>
#include <leptonica/allheaders.h>

#include <cstring>
#include <vector>

namespace {

// Rows are padded to whole 32-bit words: (2480 + 31) / 32 * 4 = 312 bytes. A 1-bit PIX has the
// same row length, which lets LeptonicaConnComp copy the sheet in one block.
constexpr int kWidth = 2480, kHeight = 3508, kStride = (kWidth + 31) / 32 * 4;

// A page of barcodes tiled over the sheet: a set bit is black.
std::vector<uint8_t> MakeSheet()
{
    std::vector<uint8_t> sheet(size_t(kStride) * kHeight, 0);
    const barpages::Kind kinds[] = {barpages::Kind::Code128, barpages::Kind::Pdf417, barpages::Kind::Aztec,
                                    barpages::Kind::Code39};
    const char* payloads[] = {"Code 128 on the sheet", "PDF417 on the sheet, with a few more words",
                              "Aztec on the sheet", "CODE39 SHEET"};
    int x = 0, y = 0, rowHeight = 0, i = 0;
    while (true) {
        barpages::PageSpec spec;
        spec.kind = kinds[i % 4];
        spec.payload = payloads[i % 4];
        // Runs from -2 to 2 degrees; with four kinds against five angles, a pairing comes back
        // only after 20 tries.
        spec.rotationDegrees = (i % 5) - 2;
        ++i;
        auto page = barpages::Page::Make(spec);
        // i has already moved on, so a failed symbol gives way to the next kind and angle instead
        // of being retried for ever.
        if (!page)
            continue;
        // Pages fill a row from the left; the row is as tall as its tallest page, and the first
        // page to pass the bottom edge ends the sheet.
        if (x + page->Width() > kWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (y + page->Height() > kHeight)
            break;
        // The leftmost pixel is the high bit: column 10 lands in byte 1 with the mask 0x80 >> 2 =
        // 0x20.
        for (int py = 0; py < page->Height(); ++py)
            for (int px = 0; px < page->Width(); ++px)
                if (page->Ink(px, py))
                    sheet[size_t(y + py) * kStride + ((x + px) >> 3)] |= uint8_t(0x80 >> ((x + px) & 7));
        x += page->Width();
        rowHeight = std::max(rowHeight, page->Height());
    }
    return sheet;
}

const std::vector<uint8_t>& Sheet()
{
    static const std::vector<uint8_t> sheet = MakeSheet();
    return sheet;
}

// The next row for Read. Open rewinds it; Get takes its rows from the caller and leaves it alone.
int gRow = 0;

int16_t Open(tagBarImageInfo* info)
{
    gRow = 0;
    *info = tagBarImageInfo{kHeight, kWidth, kStride, 0, 300, 300, 0, 0, 0, 0};
    return 1;
}

int16_t Read(uint8_t* buffer, int32_t bytes)
{
    // Moves on one whole row whatever the value of bytes, so at most 3508 calls may follow an
    // Open.
    std::memcpy(buffer, Sheet().data() + size_t(gRow++) * kStride, size_t(bytes));
    return int16_t(bytes);
}

int16_t Get(uint8_t* buffer, int32_t first, int32_t count)
{
    std::memcpy(buffer, Sheet().data() + size_t(first) * kStride, size_t(count) * kStride);
    return int16_t(count);
}

int16_t Close() { return 1; }

void TelvarExtract(benchmark::State& state)
{
    const tagImageAccess reader{Open, Read, Get, Close};
    Sheet(); // drawn once, outside the timing
    int bars = 0;
    for (auto _ : state) {
        TelvarPageStart(&reader);
        int count0 = 0, count1 = 0;
        TelvarExtractLines(70, 50, &count0, &count1);
        bars = count0;
        TelvarPageFinish();
    }
    state.counters["bars"] = bars;
}

void LeptonicaConnComp(benchmark::State& state)
{
    PIX* pix = pixCreate(kWidth, kHeight, 1);
    // Leptonica's words are big-endian within 32 bits; a 1 bit is black.
    auto* data = reinterpret_cast<uint8_t*>(pixGetData(pix));
    std::memcpy(data, Sheet().data(), Sheet().size());
    pixEndianByteSwap(pix);
    l_int32 count = 0;
    for (auto _ : state) {
        BOXA* boxes = pixConnComp(pix, nullptr, 8);
        count = boxaGetCount(boxes);
        // Each search returns a new box array, so freeing it is part of the timed loop.
        boxaDestroy(&boxes);
    }
    state.counters["components"] = count;
    pixDestroy(&pix);
}

BENCHMARK(TelvarExtract)->Unit(benchmark::kMillisecond);
BENCHMARK(LeptonicaConnComp)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
