// The road the barcode library takes through this one: a PDF417 symbol drawn
// by zint on a tinted, noisy colour scan is cut out, turned grey along its
// principal colour axis and binarized by Otsu's level, and zxing-cpp reads
// the original text from the result.

#include "engine_testing/pdf417_reader.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

using namespace ostrel_testing;

// dark holds one entry per bitmap pixel, row after row, so pixel (x, y) is dark[y * width + x];
// true means ink.
struct Symbol {
    int width = 0, height = 0;
    std::vector<bool> dark;
};

Symbol DrawPdf417(const std::string& text)
{
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = BARCODE_PDF417;
    symbol->whitespace_width = 8; // the quiet zone travels with the symbol
    symbol->whitespace_height = 8;
    symbol->scale = 1.5f;
    const int encoded = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), 0);
    EXPECT_LT(encoded, ZINT_ERROR) << symbol->errtxt;
    Symbol drawn{symbol->bitmap_width, symbol->bitmap_height, {}};
    // The buffer has three bytes per pixel and the symbol is plain black on white, so the first
    // byte of each triple is enough to tell ink from paper.
    for (int i = 0; i < drawn.width * drawn.height; ++i)
        drawn.dark.push_back(symbol->bitmap[3 * i] < 128);
    return drawn;
}

// Owns a bitmap that an export returned or stored through a reference. The destructor matters
// because a failed ASSERT leaves the test early, and the bitmaps made so far must still be freed.
struct Freed {
    DibInfo* dib = nullptr;
    ~Freed() { DibFree(dib); }
};

TEST(BarcodeRoad, Pdf417OnANoisyTintedPageReadsBack)
{
    const std::string text = "Form 7-12, field 4: 2026-12-15 / 1840.50";
    const Symbol symbol = DrawPdf417(text);
    ASSERT_GT(symbol.width, 0);
    constexpr int kLeft = 400, kTop = 600;
    const int width = kLeft + symbol.width + 100, height = kTop + symbol.height + 100;
    DibPtr page = MakeDib(width, height, 24, 11811, 11811);
    std::mt19937 random(17);
    std::normal_distribution<double> noise(0.0, 8.0);
    // Entry k goes to byte k of the pixel, lowest byte first, and the lowest is blue: the paper is
    // blue 214, green 236, red 246.
    const int paper[3] = {214, 236, 246}, ink[3] = {70, 40, 35}; // cream paper, dark blue ink
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = x - kLeft, sy = y - kTop;
            const bool dark = sx >= 0 && sy >= 0 && sx < symbol.width && sy < symbol.height &&
                              symbol.dark[static_cast<size_t>(sy) * symbol.width + sx];
            uint32_t value = 0;
            for (int k = 0; k < 3; ++k) {
                const int level = (dark ? ink[k] : paper[k]) + static_cast<int>(noise(random));
                // Noise can carry the paper's 246 to, say, 259; without the clamp the excess bit
                // would spill into the byte above.
                value |= static_cast<uint32_t>(std::clamp(level, 0, 255)) << (8 * k);
            }
            SetPixel(*page, x, y, value);
        }
    }

    // The zone's edges are inclusive, hence the - 1: columns 400 to 400 + width - 1 give exactly
    // width columns, which the width check below relies on.
    tagRect32 zone{kLeft, kTop, kLeft + symbol.width - 1, kTop + symbol.height - 1};
    Freed cut, grey, bw;
    ASSERT_TRUE(DibCopyZone(cut.dib, page.get(), &zone));
    grey.dib = DibRGB2Grey(cut.dib, nullptr, nullptr);
    ASSERT_NE(grey.dib, nullptr);
    bw.dib = DibBinarizeOtsu(grey.dib, 2, 0, 0, false, nullptr);
    ASSERT_NE(bw.dib, nullptr);
    ASSERT_EQ(bw.dib->Width(), symbol.width);

    QImage image(symbol.width, symbol.height, QImage::Format_Grayscale8);
    int wrong = 0;
    for (int y = 0; y < symbol.height; ++y) {
        for (int x = 0; x < symbol.width; ++x) {
            const bool white = GetPixel(*bw.dib, x, y) != 0;
            image.scanLine(y)[x] = white ? 255 : 0;
            // Counts a mismatch: white where the symbol is dark, or black where it is light, makes
            // the two flags equal.
            wrong += white == symbol.dark[static_cast<size_t>(y) * symbol.width + x];
        }
    }
    EXPECT_LT(wrong, symbol.width * symbol.height / 100) << "modules binarized to the other side";
    const auto read = engine_testing::ReadPdf417(image);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, text);
}

} // namespace
