/*
 * Runs RecogPDF417 over codeword matrices, either read back from symbols Zint drew or built by
 * hand, and checks text, byte count, correction result, error code and log. Column 0 of a matrix
 * row is the left row indicator and the data start at column 1, so codeword i of the sequence
 * stands at [i / columns][i % columns + 1]; the tests that damage codewords count on this. The
 * sequence is the length descriptor, the data, the pads and then the check words. The tests with a
 * debug node share one process-wide recording, which each node empties when it is made.
 */
#include "pdf417/pdf417_decode.h"
#include "pdf417/tests/pdf417_symbols.h"

#include <recognition/bar_decode_record.h>
#include <support/bar_error_report.h>
#include <trelbis/recog.h>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

using pdf417test::Build;
using pdf417test::Draw;
using pdf417test::ReadZint;

struct Decoded {
    bool ok = false;
    BarDecodeRecord record{};
    // A nonzero binaryCount gives the length, as the result may then hold zero bytes; otherwise
    // the text ends at its terminator.
    std::string text() const
    {
        return record.binaryCount ? std::string(record.szResult, size_t(record.binaryCount))
                                  : std::string(record.szResult);
    }
};

Decoded Decode(const pdf417test::Symbol& s)
{
    Decoded d;
    d.ok = RecogPDF417(&s.record, &d.record);
    return d;
}

std::string Numeric9(int digits) { return std::string(size_t(digits), '9'); }

TEST(Pdf417Decode, ZintSymbolsGiveTheirPayloadAtEveryLevel)
{
    std::string cyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! 1251";
    std::string bytes6; // a multiple of six bytes: grouped byte compaction
    for (int i = 0; i < 36; ++i)
        bytes6 += char(i * 37 % 256);
    std::string long256;
    for (int i = 0; i < 256; ++i)
        long256 += char('A' + i % 26);
    const struct {
        const char* name;
        std::string payload;
        // Whether the result is expected with a byte count rather than as a terminated string.
        bool binary;
    } payloads[] = {
        {"text", "Invoice No. 42/7; total: $1,234.50 (paid) ~ ok?", false},
        {"numeric", "12345678901234567890123456789012345678901234567890", false},
        {"byte901", std::string("\x01\x02\xFF\x80zq", 6) + "\x7F", true},
        {"byte924", bytes6, true},
        {"mixed", "PART-7 0000123456789012345 weight 12kg \x01\x02 end", true},
        {"cp1251", cyrillic, true},
        {"256 letters", long256, false},
    };
    std::set<std::pair<int, int>> seen; // (codeword, cluster) found
    for (const auto& p : payloads)
        for (int level = 0; level <= 8; ++level) {
            const auto z = Draw(p.payload, level, 12);
            ASSERT_GT(z.columns, 0) << p.name << " level " << level << ": " << z.s->errtxt;
            const auto symbol = ReadZint(z);
            for (int r = 0; r < symbol->record.rowsFound; ++r)
                for (int c = 0; c < z.columns + 2; ++c) {
                    ASSERT_GE(symbol->record.matrix[r][c], 0) << p.name << " row " << r << " column " << c;
                    seen.insert({symbol->record.matrix[r][c], r % 3});
                }
            const Decoded d = Decode(*symbol);
            ASSERT_TRUE(d.ok) << p.name << " level " << level << ": " << BarErrorText();
            EXPECT_EQ(d.text(), p.payload) << p.name << " level " << level;
            EXPECT_EQ(d.record.binaryCount != 0, p.binary) << p.name;
            EXPECT_EQ(d.record.ResultRS, 0);
            EXPECT_EQ(d.record.type, BAR_PDF417);
            EXPECT_EQ(symbol->stats.level, level);
            EXPECT_EQ(symbol->stats.columns, z.columns);
            EXPECT_EQ(symbol->stats.rows, z.s->rows);
        }
    // There are 929 * 3 = 2787 possible pairs, and unread codewords cannot be among those counted,
    // as the assertion above stops at a negative one.
    EXPECT_GT(seen.size(), 2000u); // check words reach most codewords of every cluster
}

// A text codeword is 30 * first + second: 1 is 0 and 1, "AB"; 59 is "B" and 29, the shift to
// punctuation, which holds for one value, so that 300 = 10 * 30 + 0 gives "!" and then "A". In the
// numeric case 1 * 900^2 + 211 * 900 + 223 = 1000123, and dropping the leading 1 leaves "000123"
// with its zeros.
TEST(Pdf417Decode, HandMadeSymbols)
{
    // 1 = "AB"; 810 = latch Lower + "a"; 0 in Lower = "aa".
    const struct {
        const char* name;
        std::vector<int> data;
        int level, columns, rows;
        // The literal "AB\xC8" stands apart from the "AB" behind it because the hex escape would
        // otherwise take in those two letters as digits.
        const char* text;
        int binaryCount;
    } cases[] = {
        {"3 rows, level 2, 4 columns", {1, 810, 0}, 2, 4, 3, "ABaaa", 0},
        {"numeric 000123", {902, 1, 211, 223}, 2, 3, 0, "000123", 0},
        {"pads dropped", {1, 900, 900, 900}, 1, 3, 0, "AB", 0},
        {"900 at index 1 is no pad", {900}, 0, 1, 0, "", 0},
        {"shift to punctuation", {1 * 30 + 29, 10 * 30 + 0}, 1, 3, 0, "B!A", 0},
        {"byte shift in text", {1, 913, 200, 1}, 1, 3, 0, "AB\xC8" "AB", 0},
        {"901 chain of five", {901, 65, 66, 67, 68, 69}, 1, 3, 0, "ABCDE", 5},
        // As a string the text would end at its zero byte: it goes by length.
        {"a zero byte behind a byte shift", {1, 913, 0, 1}, 1, 3, 0, "AB\0AB", 5},
    };
    for (const auto& c : cases) {
        const auto s = Build(c.data, c.level, c.columns, c.rows);
        const Decoded d = Decode(*s);
        ASSERT_TRUE(d.ok) << c.name << ": " << BarErrorText();
        // A count of 0 means a terminated string. Otherwise the expected text must be cut by the
        // count too, since as a plain C string "AB\0AB" would end after two characters.
        if (c.binaryCount == 0) {
            EXPECT_EQ(d.text(), c.text) << c.name;
            EXPECT_EQ(d.record.binaryCount, 0) << c.name;
        } else {
            EXPECT_EQ(d.record.binaryCount, c.binaryCount) << c.name;
            EXPECT_EQ(d.text(), std::string(c.text, size_t(c.binaryCount))) << c.name;
        }
    }
}

// A segment of a document spread over several symbols closes its data with
// a control block (928, segment index, file ID, optional fields each after
// 923, 922 in the last segment): whatever the compaction before it, the
// data ends where the block starts.
TEST(Pdf417Decode, TheDataEndsWhereTheSegmentBlockStarts)
{
    const struct {
        const char* name;
        std::vector<int> data;
        // Held as std::string because one expected text begins with zero bytes.
        std::string text;
        // Nonzero just for the byte compaction cases. Five codewords after 901 stand for five
        // bytes, while five after 924 form one group of six, so the latch decides and not the
        // number of codewords.
        int binaryCount;
    } cases[] = {
        {"text, no optional field", {1, 928, 111, 100, 123}, "AB", 0},
        {"text, every optional field and the terminator",
         {1,   928, 111, 101, 123, 456, 923, 0,   1, 923, 1,   111, 103, 923, 2,   1,
          500, 923, 3,   1,   923, 4,   1,   923, 5, 111, 100, 923, 6,   111, 100, 922},
         "AB",
         0},
        {"text ending in a padded control", {1 * 30 + 29, 928, 111, 100}, "B", 0},
        {"bytes", {901, 65, 66, 67, 928, 111, 100, 922}, "ABC", 3},
        {"five single bytes", {901, 65, 66, 67, 68, 69, 928, 111, 100}, "ABCDE", 5},
        {"whole groups of bytes",
         {924, 0, 0, 20, 787, 760, 928, 111, 100, 922},
         std::string("\0\0\x01\x02\x03\x04", 6),
         6},
        {"bytes, a text latch", {901, 65, 66, 900, 928, 111, 100, 923, 1, 111, 102}, "AB", 2},
        {"numeric", {902, 1, 211, 223, 928, 111, 101, 922}, "000123", 0},
        {"the block at the data end", {1, 928}, "AB", 0},
        {"the block alone", {928, 111, 100, 922}, "", 0},
    };
    for (const auto& c : cases) {
        const Decoded d = Decode(*Build(c.data, 2, 4));
        ASSERT_TRUE(d.ok) << c.name << ": " << BarErrorText();
        EXPECT_EQ(d.text(), c.text) << c.name;
        EXPECT_EQ(d.record.binaryCount, c.binaryCount) << c.name;
    }
}

TEST(Pdf417Decode, GroupedBytesKeepTheirLeadingZeros)
{
    // 0x00 0x00 0x01 0x02 0x03 0x04 = 16909060 = 20 * 900^2 + 787 * 900 + 760
    const auto s = Build({924, 0, 0, 20, 787, 760}, 1, 3);
    const Decoded d = Decode(*s);
    ASSERT_TRUE(d.ok) << BarErrorText();
    // The length is given because the literal starts with a zero byte and would otherwise make an
    // empty string. Both leading zeros must come back, though the number itself needs only four
    // bytes.
    EXPECT_EQ(d.text(), std::string("\0\0\x01\x02\x03\x04", 6));
    // A 924 chain that is not whole groups fails.
    EXPECT_FALSE(Decode(*Build({924, 1, 2, 3}, 1, 3)).ok);
}

TEST(Pdf417Decode, Failures)
{
    // Each list breaks one rule of the data stream. In the first, 0 * 900^2 + 100 * 900 + 5 =
    // 90005 does not begin with the 1 that guards leading zeros; in the third, 300 does not fit a
    // byte.
    const struct {
        const char* name;
        std::vector<int> data;
    } cases[] = {
        {"group without its leading 1", {902, 0, 100, 5}},
        {"byte shift outside text", {901, 913, 65}},
        {"latch in text chain's byte shift out of range", {913, 300, 1}},
        {"segment terminator without its block", {1, 922, 1}},
        {"optional segment field without its block", {1, 923, 0, 1}},
        {"segment terminator after bytes, at the data end", {901, 65, 66, 922}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Decode(*Build(c.data, 1, 3)).ok) << c.name;
        EXPECT_EQ(BarErrorCode(), 90) << c.name;
    }
    // Row indicators that give other rows than were found.
    auto s = Build({1, 2, 3}, 1, 3);
    s->record.rowsFound = 6;
    // The added rows get the length of the first, so that they are not refused for unequal lengths
    // and the row count is what disagrees.
    for (int r = 3; r < 6; ++r)
        s->record.nCodewords[r] = s->record.nCodewords[0];
    EXPECT_FALSE(Decode(*s).ok);
    // Rows of unequal length.
    s = Build({1, 2, 3}, 1, 3);
    s->record.nCodewords[1] = 4;
    EXPECT_FALSE(Decode(*s).ok);
}

TEST(Pdf417Decode, NoCheckWordsFlag)
{
    // Level 1 has 2 << 1 = 4 check words. Sequence index 5 falls on row 1, column 3, the last data
    // column, and index 8 on the end of row 2.
    auto make = [] {
        auto s = Build({1, 2}, 1, 3);
        // sequence: 9 codewords = 3 rows x 3; data 0..4, check words 5..8.
        for (int idx = 5; idx < 9; ++idx)
            s->record.matrix[idx / 3][idx % 3 + 1] = 0;
        s->work.flags = kPdf417NoCheckWords;
        return s;
    };
    auto s = make();
    Decoded d = Decode(*s);
    ASSERT_TRUE(d.ok) << BarErrorText();
    EXPECT_EQ(d.text(), "ABAC");
    // The check words are wrong, yet nothing is corrected or refused: with the flag set they are
    // not used.
    EXPECT_EQ(d.record.ResultRS, 0);
    s = make();
    // Even a codeword that adds nothing to the text must have been read, because without check
    // words it cannot be restored.
    s->record.matrix[1][1] = -1; // sequence 3: a pad nobody could read
    d = Decode(*s);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.record.ResultRS, BAR_RS_FAILED);
    // Without the flag zero check words are an error like any other.
    s = make();
    s->work.flags = 0;
    EXPECT_FALSE(Decode(*s).ok);
}

TEST(Pdf417Decode, CorrectsHalfTheCheckWordsAndRefusesOneMore)
{
    std::mt19937 random(61);
    // Values below 900 are plain pairs of text values with no latch or control codeword among
    // them, so any such draw can be decoded.
    std::vector<int> data;
    for (int i = 0; i < 40; ++i)
        data.push_back(int(random() % 900));
    for (int level = 2; level <= 8; ++level) {
        const int k = 2 << level;
        const int columns = level < 6 ? 8 : 20;
        for (int extra = 0; extra <= 1; ++extra) {
            auto s = Build(data, level, columns);
            const Decoded clean = Decode(*s);
            ASSERT_TRUE(clean.ok) << level;
            const int rows = s->record.rowsFound, total = rows * columns;
            // At level 2 there are 8 check words: 4 wrong codewords must be corrected and 5
            // refused, although some of them are marked as unread.
            const int wrong = k / 2 + extra;
            // The loop below draws distinct spots from total - 1 places and would not end if more
            // were asked for.
            ASSERT_LT(wrong, total - 1);
            std::set<int> spots;
            while (int(spots.size()) < wrong)
                spots.insert(1 + int(random() % unsigned(total - 1))); // the descriptor stays
            int i = 0;
            // Alternates the two kinds of damage: even turns put in a wrong value, odd turns mark
            // the codeword unread with -1. The wrong value adds 1 to 928 modulo 929, so it cannot
            // equal the right one and each spot really counts.
            for (int spot : spots) {
                int16_t& cw = s->record.matrix[spot / columns][spot % columns + 1];
                cw = i++ % 2 ? int16_t(-1) : int16_t((cw + 1 + random() % 928) % 929);
            }
            const Decoded d = Decode(*s);
            if (extra == 0) {
                ASSERT_TRUE(d.ok) << "level " << level << ": " << BarErrorText();
                EXPECT_EQ(d.text(), clean.text());
                EXPECT_EQ(d.record.ResultRS, 1);
                // Misread and unread codewords are counted together.
                EXPECT_EQ(d.record.corrected, wrong);
            } else {
                EXPECT_FALSE(d.ok) << "level " << level;
                EXPECT_EQ(d.record.ResultRS, BAR_RS_FAILED) << "level " << level;
            }
        }
    }
}

TEST(Pdf417Decode, LongResultsStayWholeAndTheTextBufferIsBounded)
{
    // 61 groups of 44 digits and a last group of 27 or 29: 2711 digits fill
    // the text buffer to its terminator, 2713 would overrun it.
    for (int last : {27, 29}) {
        // One latch, 61 groups of 15 codewords and a last group of 10 make 926, for 27 digits as
        // for 29. Both symbols therefore have the same size and differ only in the length of the
        // text: 61 * 44 + 27 = 2711 or 61 * 44 + 29 = 2713.
        std::vector<int> data{902};
        for (int g = 0; g < 61; ++g)
            for (int c : pdf417tab::NumericGroup(Numeric9(44)))
                data.push_back(c);
        for (int c : pdf417tab::NumericGroup(Numeric9(last)))
            data.push_back(c);
        ASSERT_EQ(data.size(), 926u);
        // The descriptor, 926 data codewords and the 2 check words of level 0 make 929, so a
        // single pad fills the 30 * 31 = 930 places.
        const auto s = Build(data, 0, 30, 31);
        const Decoded d = Decode(*s);
        if (last == 27) {
            ASSERT_TRUE(d.ok) << BarErrorText();
            EXPECT_EQ(d.text(), Numeric9(2711));
        } else {
            EXPECT_FALSE(d.ok);
            // A result that does not fit leaves an empty string, not the digits converted so far.
            EXPECT_EQ(d.record.szResult[0], 0);
        }
    }
}

TEST(Pdf417Decode, ConvertBase1ToBase2)
{
    int16_t out[8];
    int n = 0;
    const int16_t small[] = {0, 5};
    ASSERT_TRUE(ConvertBase1ToBase2(small, 2, 900, out, &n, 256, 6));
    EXPECT_EQ(n, 2); // a value below the base keeps a leading 0
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 5);
    // 900^5 is 590490000000000 and 2^48 is 281474976710656, so the value needs seven base-256
    // digits. A limit of six must be refused rather than cut.
    const int16_t big[] = {899, 899, 899, 899, 899}; // 900^5 - 1 is above 2^48
    EXPECT_FALSE(ConvertBase1ToBase2(big, 5, 900, out, &n, 256, 6));
    ASSERT_TRUE(ConvertBase1ToBase2(big, 5, 900, out, &n, 256, 7));
    EXPECT_EQ(n, 7);
    EXPECT_EQ(out[0], 2); // 900^5 - 1 = 0x0002190C2AB183FF
}

} // namespace

#include "pdf417/tests/pdf417_debug_recording.h"

#include <common/cp1251_literal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace common::literals;
using pdf417test::Recorded;
using pdf417test::ScopedDebugNode;

TEST(Pdf417Decode, DebugNodeDumpsTheResultThroughTheDriveMapping)
{
    ScopedDebugNode node(true);
    const auto z = Draw("ONE|TWO|", 2, 4);
    ASSERT_TRUE(Decode(*ReadZint(z)).ok);
    auto wrong = ReadZint(z);
    // One step on, modulo 929, stays a valid codeword but a wrong one, so the correction has
    // exactly one error to mend and to report.
    wrong->record.matrix[1][2] = int16_t((wrong->record.matrix[1][2] + 1) % 929);
    ASSERT_TRUE(Decode(*wrong).ok);
    auto bad = Build({902, 0, 100, 5}, 1, 3);
    EXPECT_FALSE(Decode(*bad).ok);
    Pdf417DebugState().node.off = 1; // switched off: nothing more is shown
    ASSERT_TRUE(Decode(*ReadZint(z)).ok);

    // The message says that the correction algorithm mended 1 error; the log holds it in code page
    // 1251, so the literal is converted to match.
    constexpr auto kCorrectedOne = "Алгоритм коррекции исправил 1 ошибок"_cp1251;
    // A failure logs one line per function on its way out, the innermost first. The last decode,
    // made with the node off, adds nothing.
    EXPECT_EQ(Recorded().log,
              (std::vector<std::string>{"Fld#1: 'ONE'", "Fld#2: 'TWO'", kCorrectedOne.c_str(), "Fld#1: 'ONE'",
                                        "Fld#2: 'TWO'", "Err=ProcessChainCW_Num Group10[0] != 1",
                                        "Err=ProcessChainCW ProcessChainCW_Num failed",
                                        "Err=ProcessOneCW ProcessChainCW failed", "Err=PdfReading ProcessOneCW failed",
                                        "Err=RecogPDF417 PdfReading failed", "BarCode PDF417: failed"}));
    // The two good results stop twice each and the failed symbol once: 2 + 2 + 1 = 5.
    EXPECT_EQ(Recorded().waits, 5); // a result, then the detailed output's stop
    std::vector<std::string> dumps;
    const std::filesystem::path& root = node.drives();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            dumps.push_back(e.path().filename().string());
    // Only the two good results shown were dumped; neither the failed symbol nor the one decoded
    // with the node off leaves a file.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].rfind("pdf417", 0), 0u);
    // Directory order is unspecified, but it does not matter which dump comes first, as both
    // symbols carry the same text. The folder's name is tried in two spellings for file systems
    // that tell case apart.
    std::ifstream in(root / "c" / "temp" / dumps[0]);
    if (!in)
        in.open(root / "c" / "Temp" / dumps[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ONE|TWO|");
}

TEST(Pdf417Decode, FailuresReachTheLogWhileTheNodeIsOff)
{
    ScopedDebugNode node(false);
    // Switching the node off silences results and stops, while error lines still reach the log.
    Pdf417DebugState().node.off = 1;
    EXPECT_FALSE(Decode(*Build({901, 913, 65}, 1, 3)).ok);
    EXPECT_EQ(Recorded().log,
              (std::vector<std::string>{"Err=ProcessOneFuncCW Setup.Parms.ModePrev != PDF_TEXT",
                                        "Err=ProcessOneCW ProcessOneFuncCW failed",
                                        "Err=PdfReading ProcessOneCW failed", "Err=RecogPDF417 PdfReading failed"}));
    EXPECT_EQ(Recorded().waits, 0);

    // One erasure more than the four check words of level 1 can restore.
    Recorded() = {};
    auto erased = Build({1, 2, 3}, 1, 3);
    // Starts at 1 to leave the length descriptor readable; the five lost codewords run from row 0,
    // column 2 to row 1, column 3.
    for (int cw = 1; cw <= 5; ++cw)
        erased->record.matrix[cw / 3][cw % 3 + 1] = -1;
    EXPECT_FALSE(Decode(*erased).ok);
    EXPECT_EQ(Recorded().log,
              (std::vector<std::string>{"Err=PdfReading the check words cannot correct the codewords read",
                                        "Err=RecogPDF417 PdfReading failed"}));
}

TEST(Pdf417Decode, CompactSymbolWithRightIndicatorsAfterAll)
{
    // Found as compact, yet its rows hold a right row indicator: it reads as
    // a full symbol when the right indicators agree strictly, else it fails.
    for (bool agree : {true, false}) {
        ScopedDebugNode node(false);
        // Six rows give two groups of three row indicators, so one group can contradict the other.
        auto s = Build({1, 2, 3, 4, 5, 6}, 1, 3, 6);
        s->record.compact = 1;
        // Column 4 is the right indicator of a row with three data columns, and row 3 opens the
        // second group.
        if (!agree) // one of the two groups
            s->record.matrix[3][4] = int16_t((s->record.matrix[3][4] + 1) % 929);
        const Decoded d = Decode(*s);
        EXPECT_EQ(d.ok, agree);
        ASSERT_FALSE(Recorded().log.empty());
        // The notice comes first in both runs, so it is logged before the right indicators decide
        // the outcome.
        EXPECT_EQ(Recorded().log[0], "Probably, incorrect compactness autodetection...");
        if (agree) {
            EXPECT_EQ(d.text(), "ABACADAEAFAG");
        }
        // Without the detailed output only a result stops.
        EXPECT_EQ(Recorded().waits, agree ? 1 : 0);
    }
}

} // namespace
