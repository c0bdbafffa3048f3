// Symbols that are segments of a document spread over several, read through
// the exported field read: what says where a segment sits among the others
// (PDF417's block that closes its data, with the file ID, the segment count
// and the last one's terminator; Aztec's header that opens it, with the ID,
// its place and the count) is no part of the text.

#include <string>

#include <gtest/gtest.h>

#include "tests/library_field_read.h"

namespace {

using namespace library_testing;

class TrelbisLibrarySegments : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(BAR_Init(), 1); }
    void TearDown() override { BAR_Done(); }
};

// An Aztec symbol of 12 layers or more, which the library's own reader takes.
std::string AztecPayload()
{
    std::string payload;
    for (int i = 0; i < 700; ++i)
        payload += char('A' + i * 7 % 26);
    return payload;
}

// Each payload (for PDF417 in each compaction before the block), as a symbol
// alone and as the first, a middle and the last segment, with and without
// an ID: the field reads the payload, and so does zxing-cpp.
TEST_F(TrelbisLibrarySegments, EachSegmentReadsAsTheDataItHolds)
{
    const struct {
        const char* what;
        barpages::Kind kind;
        std::string payload;
    } payloads[] = {
        {"PDF417, text", barpages::Kind::Pdf417, "Hello barcode 1 end"},
        {"PDF417, numeric", barpages::Kind::Pdf417, "12345678901234567890"},
        {"PDF417, byte", barpages::Kind::Pdf417, "\xCF\xF0\xE8\xE2\xE5\xF2 1251"},
        {"PDF417, whole byte groups", barpages::Kind::Pdf417, "\xCF\xF0\xE8\xE2\xE5\xF2\x01\x02\x03\x04\x05\x06"},
        {"Aztec", barpages::Kind::Aztec, AztecPayload()},
    };
    const struct {
        int segment, segments;
        const char* id;
    } places[] = {{0, 0, ""}, {1, 3, ""}, {2, 3, "123456"}, {3, 3, "123456"}, {2, 2, ""}};
    for (const auto& p : payloads)
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(p.what) + ", segment " + std::to_string(place.segment) + " of " +
                         std::to_string(place.segments) + ", ID '" + place.id + "'");
            barpages::PageSpec spec;
            spec.kind = p.kind;
            spec.payload = p.payload;
            if (p.kind == barpages::Kind::Pdf417) {
                spec.moduleMm = 6 * 25.4 / 300;
                spec.pdfRowHeight = 2;
                spec.pdfLevel = 5;
                spec.quietModules = 20;
            } else {
                spec.moduleMm = 0.75;
            }
            spec.segment = place.segment;
            spec.segments = place.segments;
            spec.segmentsId = place.id;
            const barpages::Page page = MakePage(spec);
            EXPECT_EQ(barpages::ZxingRead(page, spec.kind), p.payload);
            const Outcome outcome = ReadField(page, barpages::KindName(p.kind), page.truth().skew);
            EXPECT_EQ(outcome.returned, 1) << "last error " << outcome.error;
            EXPECT_EQ(std::string(outcome.result.text), p.payload);
        }
}

} // namespace
