// Reading Aztec symbols off drawn pages as a caller does: the line extractor
// runs over the page, then BAR_RecogField("AZTEC") reads the field. zint
// draws most pages and zxing-cpp reads each one first, so that a page our
// reader reads wrongly cannot pass for a page that was never readable.

#include "aztec_test_support.h"

#include <bar_error.h>
#include <bar_library.h>

#include <trelbis/recog.h>

#include <barpages/bar_pages.h>
#include <engine_testing/scratch_dir.h>
#include <telvar/telvar.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The text of a symbol: a phrase of every text mode and some digits, long
// enough for the layers asked.
std::string Phrase(size_t length)
{
    const std::string words = "Invoice 2024-117, Total: $1,280.50; ship to Box 77 (urgent)! ";
    std::string text;
    while (text.size() < length)
        text += words;
    return text.substr(0, length);
}

struct Outcome {
    int returned = 0;
    bool read = false;
    std::string text;
    tagRect16 rect{};
};

class AztecRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        BarSetLibraryFolder(dir_.path().c_str());
        ASSERT_EQ(BAR_Init(), 1);
    }
    void TearDown() override
    {
        BAR_Done();
        BarSetLibraryFolder(nullptr);
    }

    // The extractor over the whole page, then the field around the symbol.
    static Outcome Recognise(const barpages::Page& page, tagRect16 zone)
    {
        tagImageAccess access = page.Access();
        EXPECT_EQ(TelvarPageStart(&access), 1);
        int bars = 0, lines = 0;
        EXPECT_EQ(TelvarExtractLines(page.Dpi() * 70 / 300, page.Dpi() * 50 / 300, &bars, &lines), 1);
        tagBarPage record{};
        record.dpi = static_cast<int16_t>(page.Dpi());
        BAR_PageStart(&record);
        tagBarField field{};
        std::strcpy(field.name, "AZTEC");
        field.zone = zone;
        field.bwImage = page.BlackWhite();
        tagBarResult result;
        std::memset(&result, 'Z', sizeof result);
        Outcome out;
        out.returned = BAR_RecogField(&access, &field, &result);
        out.read = result.text[0] != 'Z' || result.text[1] != 'Z';
        if (out.read) {
            out.text = result.text;
            out.rect = result.rect;
        }
        TelvarPageFinish();
        return out;
    }

    static tagRect16 AroundSymbol(const barpages::Page& page)
    {
        const tagRect16 box = page.truth().box;
        const int margin = page.Dpi() * 5 / 25; // 5 mm
        return {int16_t(box.left - margin), int16_t(box.top - margin), int16_t(box.right + margin),
                int16_t(box.bottom + margin)};
    }

    engine_testing::ScratchDir dir_;
};

barpages::Page ZintPage(const std::string& text, int dpi, int modulePixels, double degrees = 0)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Aztec;
    spec.payload = text;
    spec.dpi = dpi;
    spec.moduleMm = modulePixels * 25.4 / dpi;
    spec.rotationDegrees = degrees;
    std::string why;
    auto page = barpages::Page::Make(spec, &why);
    if (!page)
        throw std::runtime_error(why);
    return std::move(*page);
}

int Layers(const barpages::Page& page)
{
    const int side = page.truth().columns;
    for (int layers = 1; layers <= 32; ++layers) {
        const int grid = layers < 12 ? 15 + 4 * layers : 0;
        (void)grid;
    }
    return side;
}

TEST_F(AztecRead, Explore)
{
    for (size_t length : {20, 200, 400, 600, 800, 1000, 1400, 1800, 2200, 2600, 3000}) {
        for (int dpi : {300}) {
            const barpages::Page page = ZintPage(Phrase(length), dpi, 7);
            const auto oracle = barpages::ZxingRead(page, barpages::Kind::Aztec, true);
            const Outcome out = Recognise(page, AroundSymbol(page));
            std::printf("len %zu side %d zxing %d returned %d read %d same %d err %d %s\n", length,
                        page.truth().columns, oracle == Phrase(length), out.returned, out.read,
                        out.text == Phrase(length), BAR_GetErrorCode(), BarErrorText());
        }
    }
}

} // namespace
