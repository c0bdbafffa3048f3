// Barcode images that nobody in the project drew, read through the road a
// client takes (the zone's Otsu level, the line extractor, BAR_PageStart at
// 300 dpi, BAR_RecogField) at their own size and scaled to modules of 3 to
// 6 pixels. zxing-cpp reads each page as its expected text; ours gives that
// text, or refuses a symbol whose text Windows-1251 cannot carry with the
// reason, and never gives any other text.

#include "image/dib_reader.h"
#include "support/bar_error_report.h"
#include "tests/grey_image.h"
#include "tests/rate/rate_readers.h"

#include <common/cp1251.h>
#include <ostrel/ostrel.h>
#include <trelbis/recog.h>

#include <ZXing/ReadBarcode.h>
#include <ZXing/ZXVersion.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using grey_testing::Grey;
using grey_testing::LoadGrey;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The image scaled by `factor` (nearest pixel) on a white page with a
// margin, as an 8-bit top-down bitmap.
struct Page {
    DibInfo* dib = nullptr;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Page(const Grey& g, double factor)
    {
        constexpr int kMargin = 60;
        const int w = int(std::lround(g.width * factor)), h = int(std::lround(g.height * factor));
        width = w + 2 * kMargin;
        height = h + 2 * kMargin;
        pixels.assign(size_t(width) * size_t(height), 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[size_t(y + kMargin) * size_t(width) + size_t(x + kMargin)] =
                    g.pixels[size_t(int(y / factor)) * size_t(g.width) + size_t(int(x / factor))];
        const int ppm = int(std::lround(300 / 0.0254));
        dib = DibCreate(width, -height, ppm, ppm, 8);
        const DibHolder holder(dib);
        for (int y = 0; y < height; ++y)
            std::memcpy(const_cast<uint8_t*>(holder.Line(y)), &pixels[size_t(y) * size_t(width)], size_t(width));
    }
    ~Page() { DibFree(dib); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
};

// What zxing-cpp reads on the page, as UTF-8.
std::optional<std::string> Zxing(const Page& page, ZXing::BarcodeFormat format)
{
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    const ZXing::Result result =
        ZXing::ReadBarcode({page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum}, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

struct Sample {
    const char* name;
    barpages::Kind kind;
    ZXing::BarcodeFormat format;
    double module;       // pixels a module in the file
    int16_t refusal;     // what refuses it, 0 when Windows-1251 carries its text
    double mustReadAt;   // the module at which ours reads (or refuses) it; 0 for none
};

TEST(OutsideImages, ReadRightOrRefusedNeverAnotherText)
{
    const Sample samples[] = {
        {"pdf417-03", barpages::Kind::Pdf417, ZXing::BarcodeFormat::PDF417, 2, 0, 0},
        // Its first ECI after "AB" names a character set of Chinese.
        {"pdf417-mixed-ecis", barpages::Kind::Pdf417, ZXing::BarcodeFormat::PDF417, 1, BAR_ERR_CHARSET, 4},
        {"code128-fnc4", barpages::Kind::Code128, ZXing::BarcodeFormat::Code128, 1, BAR_ERR_CHARACTER, 4},
    };
    for (const Sample& s : samples) {
        const std::string folder = std::string(TRELBIS_TEST_DATA) + "/outside/";
        const Grey grey = LoadGrey(folder + s.name + ".png");
        const std::string utf8 = ReadFile(folder + s.name + ".txt");
        const common::Cp1251Text engine = common::utf8ToCp1251(utf8);
        ASSERT_EQ(engine.ok(), s.refusal == 0) << s.name;
        for (double module : {s.module, 3.0, 4.0, 5.0, 6.0}) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(module) + " px a module");
            const Page page(grey, module / s.module);
            EXPECT_EQ(Zxing(page, s.format), utf8) << "the oracle";
            // A text that cannot be Windows-1251's matches no reading of ours.
            const rate::Sheet sheet{page.dib, {0, 0, int16_t(page.width - 1), int16_t(page.height - 1)}, 300,
                                    s.kind, engine.ok() ? engine.bytes : utf8};
            BarSetErrorCode(0);
            const rate::Reading ours = rate::ReadOurs(sheet, 0);
            EXPECT_FALSE(ours.misread);
            if (s.refusal != 0) {
                EXPECT_FALSE(ours.read);
                if (ours.failed) {
                    EXPECT_EQ(BAR_GetErrorCode(), s.refusal);
                }
            }
            if (module == s.mustReadAt) {
                EXPECT_TRUE(s.refusal ? ours.failed : ours.read);
            }
        }
    }
}

} // namespace

namespace {

// zxing-cpp 1.4 stops its process on a failed assertion when it finds this
// symbol at 6.25 px a module again on a coarser layer; read in a child
// process, the page comes back aborted and the reading goes on. Other pages
// read there as they read in the process.
TEST(OutsideImages, ZxingStoppingItsProcessEndsOnlyThePage)
{
    const Grey grey = LoadGrey(std::string(TRELBIS_TEST_DATA) + "/outside/code128-fnc4.png");
    const std::string latin1 = "\xF3\xF3\xF3\xF3" "1234\xF3\xF3" "ab\xF3zz";
    for (double module : {4.0, 6.25}) {
        SCOPED_TRACE(module);
        const Page page(grey, module);
        const rate::Sheet sheet{page.dib, {0, 0, int16_t(page.width - 1), int16_t(page.height - 1)}, 300,
                                barpages::Kind::Code128, latin1};
        const std::optional<rate::Reading> isolated = rate::ReadZxingIsolated(sheet);
        ASSERT_TRUE(isolated);
#if ZXING_VERSION_MAJOR == 1 && ZXING_VERSION_MINOR == 4
        const bool aborts = module == 6.25;
#else
        const bool aborts = false;
#endif
        EXPECT_EQ(isolated->aborted, aborts);
        EXPECT_EQ(isolated->read, !aborts);
        EXPECT_FALSE(isolated->misread);
        EXPECT_EQ(rate::LastZxingText(), aborts ? "" : latin1);
        if (!aborts) {
            EXPECT_EQ(rate::ReadZxing(sheet)->read, true);
            EXPECT_EQ(rate::LastZxingText(), latin1);
        }
    }
}

} // namespace
