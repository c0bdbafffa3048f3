// PDF417 symbols that are segments of a document spread over several, read
// through the exported field read: the block that closes each segment's data
// (its place, the file ID, the segment count, the last one's terminator) is
// no part of the text.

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

// Each payload in each compaction before the block, as a symbol alone and
// as the first, a middle and the last segment, with and without a file ID:
// the field reads the payload, and so does zxing-cpp.
TEST_F(TrelbisLibrarySegments, EachSegmentReadsAsTheDataItHolds)
{
    const struct {
        const char* compaction;
        std::string payload;
    } payloads[] = {
        {"text", "Hello barcode 1 end"},
        {"numeric", "12345678901234567890"},
        {"byte", "\xCF\xF0\xE8\xE2\xE5\xF2 1251"},
        {"byte, whole groups", "\xCF\xF0\xE8\xE2\xE5\xF2\x01\x02\x03\x04\x05\x06"},
    };
    const struct {
        int segment, segments;
        const char* fileId;
    } places[] = {{0, 0, ""}, {1, 3, ""}, {2, 3, "123456"}, {3, 3, "123456"}, {2, 2, ""}};
    for (const auto& p : payloads)
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(p.compaction) + ", segment " + std::to_string(place.segment) + " of " +
                         std::to_string(place.segments) + ", file ID '" + place.fileId + "'");
            barpages::PageSpec spec;
            spec.kind = barpages::Kind::Pdf417;
            spec.payload = p.payload;
            spec.moduleMm = 6 * 25.4 / 300;
            spec.pdfRowHeight = 2;
            spec.pdfLevel = 5;
            spec.quietModules = 20;
            spec.pdfSegment = place.segment;
            spec.pdfSegments = place.segments;
            spec.pdfFileId = place.fileId;
            const barpages::Page page = MakePage(spec);
            EXPECT_EQ(barpages::ZxingRead(page, spec.kind), p.payload);
            const Outcome outcome = ReadField(page, "PDF417", page.truth().skew);
            EXPECT_EQ(outcome.returned, 1) << "last error " << outcome.error;
            EXPECT_EQ(std::string(outcome.result.text), p.payload);
        }
}

} // namespace
