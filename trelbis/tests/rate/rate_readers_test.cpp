// How the rate table judges what our recognizer gives: every piece of every
// symbol against the page's text, whichever stage produced it.

#include "tests/rate/rate_readers.h"

#include "recognition/recog_stages.h"
#include "records/result_entry.h"

#include <barpages/bar_pages.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how ReadOurs judges symbols, with canned stage results in place of real decoding. Each
// case puts a PDF417 result and a list of driver texts into two globals, ReadWith makes a page and
// sets the fake stages active, and ReadOurs wraps those and judges what they hand back. The
// globals must be filled before ReadWith runs, as the fakes take nothing else from the case.
struct Decoded {
    const char* data;
    int32_t bytes;   // 0: text
};

Decoded gDecoded{};
std::vector<const char*> gDriven;

// Gives 1 with the read flag set, because JudgedPdf417 judges a symbol only then.
int FakePdf417(tagBarField*, BarFragment*, int32_t, BarPdf417Decoded* decoded)
{
    *decoded = BarPdf417Decoded{true, gDecoded.data, gDecoded.bytes, {}};
    return 1;
}

int FakeDriver(tagImageAccess*, BarFragment*, int32_t, tagBarField*, BarPageAndField*, tagBarResultList* list)
{
    for (const char* text : gDriven)
        SplitResultText(text, &list->entries[list->count++]);
    // The 0 does not hide the symbols: JudgedDriver judges the list's entries whatever the driver
    // returns.
    return 0;
}

// A page our extractor finds bars on, read with the stages given.
rate::Reading ReadWith(barpages::Kind kind, const std::string& expected)
{
    barpages::PageSpec spec;
    spec.kind = kind;
    // The fakes ignore the image, so this payload only has to give the extractor bars to find; the
    // binary cases expect a different text from the page's.
    spec.payload = kind == barpages::Kind::Pdf417 ? "1|2|" : "Abc123";
    spec.pdfRowHeight = 4;
    auto page = barpages::Page::Make(spec);
    EXPECT_TRUE(page);
    BarSetRecogStages(nullptr);
    // With no Aztec stage here, JudgedStages leaves that one missing too.
    const BarRecogStages stages{BarActiveStages().fragments, FakePdf417, FakeDriver, nullptr};
    BarSetRecogStages(&stages);
    const rate::Reading reading = rate::ReadOurs(
        rate::Sheet{page->Grey(), rate::SymbolZone(*page), page->Dpi(), kind, expected}, page->truth().skew);
    // Undone before returning, so that no later reading runs on the fakes.
    BarSetRecogStages(nullptr);
    return reading;
}

TEST(RateReaders, EveryPieceOfEverySymbolIsJudged)
{
    const std::string letters(3, '\xC0');
    struct Case {
        const char* what;
        barpages::Kind kind;
        Decoded decoded;
        std::vector<const char*> driven;
        std::string expected;
        bool read, misread;
    };
    // The two flags are independent: in the last case "Abc123" sets read and "Abc12" sets misread.
    const Case cases[] = {
        {"PDF417 text, all pieces", barpages::Kind::Pdf417, {"1|2|", 0}, {}, "1|2|", true, false},
        {"PDF417 text, second piece wrong", barpages::Kind::Pdf417, {"1|3|", 0}, {}, "1|2|", false, true},
        {"PDF417 binary piece", barpages::Kind::Pdf417, {"\xC0\xC0\xC0", 3}, {}, letters, true, false},
        {"PDF417 binary piece cut short", barpages::Kind::Pdf417, {"\xC0\xC0", 2}, {}, letters, false, true},
        {"driver, one symbol", barpages::Kind::Code128, {}, {"Abc123"}, "Abc123", true, false},
        {"driver, a right and a wrong symbol", barpages::Kind::Code128, {}, {"Abc123", "Abc12"}, "Abc123", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gDecoded = c.decoded;
        gDriven = c.driven;
        const rate::Reading reading = ReadWith(c.kind, c.expected);
        // A misread is no failure: failed comes from the recognizer's status alone.
        EXPECT_FALSE(reading.failed);
        EXPECT_EQ(reading.read, c.read);
        EXPECT_EQ(reading.misread, c.misread);
    }
}

} // namespace
