// Zones read into zone bitmaps, and the page readers over zone bitmaps and
// over inverted lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/rec_bmp.h"
#include "tests/aztec_test_support.h"
#include "tests/line_source_support.h"

namespace {

using aztec_testing::ConsoleLines;

// Tests the way from a page reader to a zone bitmap and back. A synthetic line source, usually
// built on Pattern so that a wrong row or byte column shows, feeds ReadZoneToRecBmp, and the
// pixels are compared byte for byte. Later tests present the bitmap as a page reader again and
// wrap a source in the inverter. The source keeps its state behind line_source::Current(), not in
// the access table, so a test calls Make first, adjusts Current() next and reads last.
uint8_t Pattern(int y, int i) { return uint8_t(y * 29 + i * 7 + 3); }

std::vector<uint8_t> Row(const tagRecBmp& bmp, int y)
{
    const uint8_t* row = bmp.bits + size_t(y) * size_t(bmp.rowBytes);
    return {row, row + bmp.rowBytes};
}

// Owns the bitmap for one test scope. The value initialisation matters because the destructor runs
// after a refused read too, when bits is still null.
struct Zone {
    tagRecBmp bmp{};
    ~Zone() { FreeRecBmp(&bmp); }
};

TEST(ZoneReading, KeepsTheZonesPixelsAndClearsTheRest)
{
    struct Case {
        int16_t left, right;
        int offset, rowBytes;
        uint8_t firstMask, lastMask;
    };
    // The offset is left % 8 and the row runs from byte left / 8 to byte right / 8. For 17..38
    // that is offset 1 and bytes 2 to 4, so 3 bytes; pixel 38 is bit 6 of its byte, which keeps
    // the 7 high bits, 0xFE.
    const Case cases[] = {
        {13, 20, 5, 2, 0x07, 0xF8}, // 3 low bits of the first byte, 5 high bits of the second
        {9, 9, 1, 1, 0x40, 0x40},   // one pixel: a single bit
        {0, 15, 0, 2, 0xFF, 0xFF},
        {17, 38, 1, 3, 0x7F, 0xFE},
    };
    // Without a get entry the zone's first row can be reached only by reading past the lines above
    // it, so both ways must give the same pixels.
    for (const bool withGet : {true, false})
        for (const uint8_t invert : {uint8_t(0), uint8_t(255)})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.left << ".." << c.right << (withGet ? " get" : " read")
                                                << " invert " << int(invert));
                tagImageAccess source = line_source::Make(12, 6, 48, Pattern, withGet);
                line_source::Current().invert = invert;
                Zone zone;
                // Both ends are inclusive: rows 3 to 7 are the five rows compared below.
                const tagRect16 r{c.left, 3, c.right, 7};
                ASSERT_EQ(ReadZoneToRecBmp(&zone.bmp, &source, &r), 1);
                EXPECT_EQ(zone.bmp.bitOffset, c.offset);
                EXPECT_EQ(zone.bmp.rowBytes, c.rowBytes);
                EXPECT_EQ(zone.bmp.dpiX, 300);
                EXPECT_EQ(zone.bmp.dpiY, 200);
                EXPECT_EQ(line_source::Current().closed, 1);
                for (int y = 0; y < 5; ++y) {
                    std::vector<uint8_t> want(size_t(c.rowBytes));
                    // The complement is taken on an int, so the cast has to drop the high bits.
                    // For left 13, row 0, byte 0 the source holds Pattern(3, 1) = 97 = 0x61; mask
                    // 0x07 leaves 0x01, or 0x06 when inverted.
                    for (int i = 0; i < c.rowBytes; ++i)
                        want[size_t(i)] = uint8_t(invert ? ~Pattern(3 + y, c.left / 8 + i) : Pattern(3 + y, c.left / 8 + i));
                    // Masking comes after inversion, so bits outside the zone are expected clear
                    // in either polarity. In a one-byte row front and back are the same byte and
                    // both masks apply to it.
                    want.front() &= c.firstMask;
                    want.back() &= c.lastMask;
                    EXPECT_EQ(Row(zone.bmp, y), want) << "row " << y;
                }
            }
}

TEST(ZoneReading, PastTheLinesEndReadsClearBits)
{
    // Set bits everywhere on the page; a zone running 8 pixels past the
    // 2-byte lines reads clear bits there, not the allocator's leftovers.
    tagImageAccess source = line_source::Make(4, 2, 16, [](int, int) { return uint8_t(0xFF); });
    Zone zone;
    const tagRect16 r{12, 0, 23, 3};
    ASSERT_EQ(ReadZoneToRecBmp(&zone.bmp, &source, &r), 1);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Row(zone.bmp, y), (std::vector<uint8_t>{0x0F, 0x00})) << y;
}

TEST(ZoneReading, FailuresCloseTheSourceAndLeaveNothing)
{
    // closed is the expected number of closes: 0 when the read is refused before the source is
    // open, 1 when it fails afterwards.
    struct Case {
        const char* what;
        tagRect16 zone;
        bool withGet;
        void (*spoil)(line_source::Source&, tagImageAccess&);
        int closed;
    };
    auto none = [](line_source::Source&, tagImageAccess&) {};
    const Case cases[] = {
        {"no read, no get", {0, 0, 7, 1}, true, [](line_source::Source&, tagImageAccess& a) { a.read = nullptr; a.get = nullptr; }, 0},
        {"open fails", {0, 0, 7, 1}, true, [](line_source::Source& s, tagImageAccess&) { s.openFails = true; }, 0},
        {"no lines", {0, 5, 7, 4}, true, none, 0},
        {"left of the page", {-3, 0, 7, 1}, true, none, 0},
        {"past the spare bytes", {0, 0, 96, 1}, true, none, 1},
        {"a line read short", {0, 2, 7, 5}, false, [](line_source::Source& s, tagImageAccess&) { s.failAtLine = 4; }, 1},
        {"a line skipped short", {0, 6, 7, 7}, false, [](line_source::Source& s, tagImageAccess&) { s.failAtLine = 1; }, 1},
        {"a line not got", {0, 2, 7, 5}, true, [](line_source::Source& s, tagImageAccess&) { s.failAtLine = 3; }, 1},
        {"below the page", {0, 6, 7, 9}, true, none, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tagImageAccess source = line_source::Make(8, 4, 32, Pattern, c.withGet);
        // Has to follow Make, which sets up the source and the table that this changes.
        c.spoil(line_source::Current(), source);
        ConsoleLines console;
        Zone zone;
        ASSERT_EQ(ReadZoneToRecBmp(&zone.bmp, &source, &c.zone), 0);
        EXPECT_EQ(zone.bmp.bits, nullptr);
        EXPECT_EQ(line_source::Current().closed, c.closed);
        ASSERT_EQ(console.lines().size(), 1u);
        // rfind with position 0 matches only at the start, so this is a prefix test that leaves
        // the line number in the message free.
        EXPECT_EQ(console.lines()[0].rfind("*** File dib2imgaccess, line ", 0), 0u);
    }
}

TEST(RecBmpAccess, PresentsTheZoneAsAPageReader)
{
    tagImageAccess source = line_source::Make(10, 4, 32, Pattern);
    Zone zone;
    const tagRect16 r{3, 2, 20, 8}; // 18 pixels from bit 3: 3 bytes a line
    ASSERT_EQ(ReadZoneToRecBmp(&zone.bmp, &source, &r), 1);

    EXPECT_EQ(RecBmp2ImageAccess(nullptr), nullptr);
    tagImageAccess* access = RecBmp2ImageAccess(&zone.bmp);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->open, RecBmp2Imxs_Open);
    tagBarImageInfo info{};
    ASSERT_EQ(access->open(&info), 1);
    EXPECT_EQ(info.wImageHeight, 7);
    EXPECT_EQ(info.wLineWidth, 18);
    EXPECT_EQ(info.wLineBytes, 3);
    EXPECT_EQ(info.wBitShift, 3);
    EXPECT_EQ(info.wDpiX, 300);
    EXPECT_EQ(info.wDpiY, 200);
    EXPECT_EQ(info.bInvert, 0);
    EXPECT_EQ(info.wOriginX, 3);
    EXPECT_EQ(info.wOriginY, 2);

    // An 8-byte buffer takes two 3-byte lines a call.
    uint8_t buffer[8];
    std::vector<uint8_t> lines;
    // Seven rows of 3 bytes arrive as 6, 6, 6 and 3, then 0 ends the loop. The short call is the
    // one made when 18 bytes are already collected.
    for (int16_t n; (n = access->read(buffer, 8)) > 0;) {
        EXPECT_EQ(n, lines.size() == 18 ? 3 : 6);
        lines.insert(lines.end(), buffer, buffer + n);
    }
    ASSERT_EQ(lines.size(), 21u);
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(std::vector<uint8_t>(lines.begin() + 3 * y, lines.begin() + 3 * y + 3), Row(zone.bmp, y));

    // Room for five rows of 3 bytes. Asking for five from row 6 delivers just the last one; a
    // first row of 7 is outside the bitmap and delivers nothing.
    uint8_t five[15];
    EXPECT_EQ(access->get(five, 6, 5), 1); // from the last line
    EXPECT_EQ(std::vector<uint8_t>(five, five + 3), Row(zone.bmp, 6));
    EXPECT_EQ(access->get(five, 7, 1), 0);
    EXPECT_EQ(access->get(five, 2, 2), 2);
    EXPECT_EQ(std::vector<uint8_t>(five + 3, five + 6), Row(zone.bmp, 3));
    EXPECT_EQ(access->close(), 1);

    // Read back through itself, the zone bitmap gives the same bits.
    Zone again;
    // Rows count from the bitmap's top, so page rows 2 to 8 become 0 to 6. The columns stay 3 to
    // 20 because the bitmap's lines keep the 3-bit offset.
    const tagRect16 same{3, 0, 20, 6};
    ASSERT_EQ(ReadZoneToRecBmp(&again.bmp, access, &same), 1);
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(Row(again.bmp, y), Row(zone.bmp, y));
}

TEST(InvertingAccess, InvertsWhatItReadsAndFlipsThePolarityOnRequest)
{
    for (const int16_t flag : {int16_t(0), int16_t(1)}) {
        tagImageAccess source = line_source::Make(3, 2, 16, Pattern);
        tagImageAccess* inverter = InvertImageAccess(&source, flag);
        ASSERT_NE(inverter, nullptr);
        // With no get entry, a user of the inverter has to read the lines in sequence.
        EXPECT_EQ(inverter->get, nullptr);
        tagBarImageInfo info{};
        ASSERT_EQ(inverter->open(&info), 1);
        EXPECT_EQ(info.bInvert != 0, flag != 0);
        uint8_t buffer[6];
        ASSERT_EQ(inverter->read(buffer, 6), 6);
        // Holds for both flags: the flag changes the reported polarity, not the bytes. Six bytes
        // are three 2-byte lines, hence i / 2 for the row and i % 2 for the byte.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(buffer[i], uint8_t(~Pattern(i / 2, i % 2)));
        EXPECT_EQ(inverter->close(), 1); // the inner close's result
        EXPECT_EQ(line_source::Current().closed, 1);
    }

    ConsoleLines console;
    tagImageAccess source = line_source::Make(3, 2, 16, Pattern);
    EXPECT_EQ(InvertImageAccess(nullptr, 0), nullptr);
    tagImageAccess* inverter = InvertImageAccess(&source, 0);
    tagBarImageInfo info{};
    uint8_t buffer[2];
    EXPECT_EQ(inverter->read(buffer, 2), 0); // not open
    ASSERT_EQ(inverter->open(&info), 1);
    EXPECT_EQ(inverter->open(&info), 0);                // open already
    EXPECT_EQ(InvertImageAccess(&source, 0), nullptr); // busy
    // One line for each refusal: the null source, the read before opening, the second open and the
    // wrap while the inverter is busy.
    EXPECT_EQ(console.lines().size(), 4u);
    inverter->close();
    EXPECT_NE(InvertImageAccess(&source, 0), nullptr);
}

TEST(ZoneHelpers, RowBytesAndExtremes)
{
    struct RowCase {
        int32_t left, right;
        int unit;
        int32_t bytes;
    };
    // Bytes touched, right / 8 - left / 8 + 1, rounded up to a multiple of unit. Pixels 0..32
    // touch 5 bytes, which unit 4 makes 8; 13..20 touch 2 bytes, which unit 2 leaves at 2.
    const RowCase rows[] = {
        {13, 20, 1, 2}, {16, 16, 1, 1}, {0, 63, 1, 8}, {7, 8, 1, 2},
        {13, 20, 2, 2}, {0, 16, 2, 4},  {13, 20, 4, 4}, {0, 32, 4, 8}, {0, 40, 3, 6},
    };
    for (const RowCase& c : rows)
        EXPECT_EQ(ZoneRowBytes(c.left, c.right, c.unit), c.bytes) << c.left << " " << c.right << " " << c.unit;

    // The extreme is the return value and its index goes out through the pointer. Both 9 and -2
    // occur twice, so the expected indices 1 and 2 show that the first occurrence wins.
    const int32_t values[] = {4, 9, -2, 9, -2, 0};
    int32_t at = 0;
    EXPECT_EQ(ArrayMaxIndex(values, 5, &at), 9);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(ArrayMinIndex(values, 5, &at), -2);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(ArrayMaxIndex(values, 0, &at), 4);
    EXPECT_EQ(at, 0);
    // A negative second argument gives value 0 and index -1, so callers can tell it from a real
    // position.
    EXPECT_EQ(ArrayMinIndex(values, -1, &at), 0);
    EXPECT_EQ(at, -1);
}

} // namespace
