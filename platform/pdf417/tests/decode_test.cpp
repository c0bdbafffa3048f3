// zxing-cpp, an independent reader, must read every symbol back to exactly
// the data file's bytes, with no ECI and no macro block.

#include "coder_harness.h"

#include "engine_testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pdf417_testing;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Every Windows-1251 Cyrillic letter: А-я, then Ё, ё and №.
std::vector<uint8_t> CyrillicLetters()
{
    std::vector<uint8_t> bytes;
    for (int c = 0xC0; c <= 0xFF; ++c)
        bytes.push_back(static_cast<uint8_t>(c));
    bytes.insert(bytes.end(), {0xA8, 0xB8, 0xB9});
    return bytes;
}

// What the printing side sends at most: values each closed by "|", cut at
// 255 bytes and closed by one more "|", mixing digits, Latin and Cyrillic.
std::vector<uint8_t> JoinedValues()
{
    const std::vector<std::vector<uint8_t>> values = {
        Bytes("ZP12"), {0xC8, 0xE2, 0xE0, 0xED, 0xEE, 0xE2}, Bytes("12.04.1975"), {},
        {0xCC, 0xEE, 0xF1, 0xEA, 0xE2, 0xE0, 0x20, 0xB9, 0x37}, Bytes("4501 123456"),
        {0xC5, 0xE3, 0xEE, 0xF0, 0xEE, 0xE2, 0xE8, 0xF7, 0x2C, 0x20, 0xA8}};
    std::vector<uint8_t> text;
    while (text.size() < 300) {
        for (const auto& value : values) {
            text.insert(text.end(), value.begin(), value.end());
            text.push_back('|');
        }
    }
    text.resize(255);
    text.push_back('|');
    return text;
}

std::vector<uint8_t> AllByteValues()
{
    std::vector<uint8_t> bytes;
    for (int c = 0; c < 256; ++c)
        bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

struct PayloadCase {
    const char* name;
    std::vector<uint8_t> payload;
};

void PrintTo(const PayloadCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.payload.size() << " bytes)";
}

class Pdf417Decode : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(Pdf417Decode, ReadsBackExactlyTheFileBytesWithoutEciOrMacro)
{
    engine_testing::ScratchDir dir;
    const std::string path = dir.file("payload.bin");
    engine_testing::writeBytes(path, GetParam().payload);

    pdf417_init_arrays();
    pdf417_init_arrays();
    CoderResult run = RunCoder(Record{path});
    ASSERT_EQ(run.result, 1);
    ASSERT_NE(run.dib, nullptr);

    const ZXing::Result decoded = Decode(ToGrey(*run.dib));
    ASSERT_TRUE(decoded.isValid()) << ZXing::ToString(decoded.error());
    EXPECT_EQ(decoded.format(), ZXing::BarcodeFormat::PDF417);
    EXPECT_EQ(DecodedBytes(decoded), GetParam().payload);
    EXPECT_FALSE(decoded.hasECI());
    EXPECT_FALSE(decoded.isPartOfSequence());
    EXPECT_FALSE(decoded.readerInit());
    EXPECT_EQ(decoded.ecLevel(), "6");
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, Pdf417Decode,
    ::testing::Values(PayloadCase{"Ascii", Bytes("Ivanov|Ivan|12.04.1975|4501 123456|Moscow, Tverskaya 7|")},
                      PayloadCase{"CyrillicWindows1251", CyrillicLetters()},
                      PayloadCase{"JoinedValues256", JoinedValues()},
                      PayloadCase{"EveryByteValue", AllByteValues()},
                      PayloadCase{"LineEndsKeptAsTheyStand", Bytes("a\r\nb\nc\r|")},
                      PayloadCase{"OneBar", Bytes("|")}),
    [](const ::testing::TestParamInfo<PayloadCase>& info) { return std::string(info.param.name); });

} // namespace
