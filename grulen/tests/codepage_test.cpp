#include "grulen/codepage.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <iconv.h>

#include <array>
#include <optional>
#include <string>

#include "codepage_registry.h"
#include "reports.h"

namespace {

using grulen_testing::GrulenTest;
using grulen_testing::Reports;

// One byte through the C library's converter; nullopt when the target code
// page lacks the character.
std::optional<unsigned char> iconvByte(const char* from, const char* to, unsigned char byte)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[4] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || sizeof out - outLeft != 1)
        return std::nullopt;
    return static_cast<unsigned char>(out[0]);
}

using Recoder = unsigned char* (*)(unsigned char*, uint32_t);

struct Direction {
    const char* label;
    const char* from; // iconv names
    const char* to;
    Recoder there;
    Recoder back;
};

const Direction kDirections[] = {
    {"866 -> 1251", "CP866", "CP1251", dos2winn, win2dosn},
    {"1251 -> 866", "CP1251", "CP866", win2dosn, dos2winn},
    {"866 -> 10007", "CP866", "CP10007", dos2macn, mac2dosn},
    {"10007 -> 866", "CP10007", "CP866", mac2dosn, dos2macn},
};

std::array<unsigned char, 256> everyByte()
{
    std::array<unsigned char, 256> all;
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<unsigned char>(b);
    return all;
}

class Recoding : public GrulenTest {
protected:
    void TearDown() override
    {
        grulen::detail::resetRecodingRegistry();
        GrulenTest::TearDown();
    }
};

TEST_F(Recoding, EveryByteMatchesTheSystemConverterAndComesBack)
{
    ASSERT_TRUE(iconvByte("CP10007", "CP866", 'A').has_value()) << "the system lacks a converter";
    for (const Direction& d : kDirections) {
        auto bytes = everyByte();
        d.there(bytes.data(), 256);
        int unmatched = 0;
        for (int b = 0; b < 256; ++b) {
            const auto expected = iconvByte(d.from, d.to, static_cast<unsigned char>(b));
            if (expected) {
                EXPECT_EQ(bytes[b], *expected) << d.label << " byte 0x" << std::hex << b;
            } else {
                // A character the target lacks takes a byte whose character
                // the source lacks, so nothing real is overwritten.
                ++unmatched;
                EXPECT_FALSE(iconvByte(d.to, d.from, bytes[b]).has_value())
                    << d.label << " byte 0x" << std::hex << b << " -> 0x" << int(bytes[b]);
            }
        }
        EXPECT_GT(unmatched, 0) << d.label;
        d.back(bytes.data(), 256);
        EXPECT_EQ(bytes, everyByte()) << d.label << " and back";
    }
}

TEST_F(Recoding, RussianLettersIncludingYo)
{
    // "Привет, Ёлка ёж" in each code page.
    const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2, \xF0\xAB\xAA\xA0 \xF1\xA6";
    const std::string win = "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xEB\xEA\xE0 \xB8\xE6";
    const std::string mac = "\x8F\xF0\xE8\xE2\xE5\xF2, \xDD\xEB\xEA\xE0 \xDE\xE6";
    auto recoded = [](std::string s, unsigned char* (*f)(unsigned char*)) {
        f(reinterpret_cast<unsigned char*>(s.data()));
        return s;
    };
    EXPECT_EQ(recoded(dos, dos2win), win);
    EXPECT_EQ(recoded(win, win2dos), dos);
    EXPECT_EQ(recoded(dos, dos2mac), mac);
    EXPECT_EQ(recoded(mac, mac2dos), dos);
    EXPECT_EQ(recoded("\xEF", dos2mac), "\xDF") << "я stands alone in Mac Cyrillic";

    std::string byName = dos;
    EXPECT_EQ(one2another(byName.data(), kCodePageDos, kCodePageWin), 1);
    EXPECT_EQ(byName, win);
}

TEST_F(Recoding, TheTextFormStopsAtItsNulAndTheCountedFormDoesNot)
{
    unsigned char text[] = {0x80, 0, 0xA0, 0};
    EXPECT_EQ(dos2win(text), text);
    EXPECT_THAT(text, ::testing::ElementsAre(0xC0, 0, 0xA0, 0));
    EXPECT_EQ(dos2winn(text + 2, 1), text + 2);
    EXPECT_THAT(text, ::testing::ElementsAre(0xC0, 0, 0xE0, 0));
    EXPECT_EQ(dos2win(nullptr), nullptr);
    EXPECT_EQ(yyy2xxxn(nullptr, 3, getRecodingTable(kCodePageDos, kCodePageWin)), nullptr);

    char counted[] = "\x80\0\xA0";
    EXPECT_EQ(one2anothern(counted, 3, kCodePageDos, kCodePageWin), 1);
    EXPECT_EQ(std::string(counted, 3), std::string("\xC0\0\xE0", 3));
}

TEST_F(Recoding, AByteRecodedIntoNulDoesNotEndTheText)
{
    static std::array<unsigned char, 256> dropA{}; // 'a' -> 0, 'b' -> 'c'
    dropA['a'] = static_cast<unsigned char>(-'a');
    dropA['b'] = 1;
    unsigned char text[] = "abab";
    yyy2xxx(text, dropA.data());
    EXPECT_THAT(text, ::testing::ElementsAre(0, 'c', 0, 'c', 0));
}

TEST_F(Recoding, WinAndMacHaveNoPair)
{
    std::string text = "\xC0\xE0";
    EXPECT_EQ(getRecodingTable(kCodePageWin, kCodePageMac), nullptr);
    EXPECT_EQ(one2another(text.data(), kCodePageWin, kCodePageMac), 0);
    EXPECT_EQ(one2anothern(text.data(), 2, kCodePageMac, kCodePageWin), 0);
    EXPECT_EQ(text, "\xC0\xE0");
}

TEST_F(Recoding, TheRegistryHoldsThirtyTwoPairsByTheirFirstEightCharacters)
{
    static const std::array<unsigned char, 256> identity{};
    EXPECT_EQ(add_recoding_table(kCodePageWin, kCodePageDos, identity.data()), 2);
    EXPECT_NE(getRecodingTable(kCodePageWin, kCodePageDos), identity.data()) << "the first table stays";

    // Seven characters and the same with an eighth are different names;
    // names that differ only from the ninth on are one name.
    EXPECT_EQ(add_recoding_table("Rus Koi", kCodePageDos, identity.data()), 0);
    EXPECT_EQ(add_recoding_table("Rus Koi8", kCodePageDos, identity.data()), 0);
    EXPECT_EQ(add_recoding_table("Rus Koi8-R", "Rus Dos", identity.data()), 2);
    EXPECT_EQ(getRecodingTable("Rus Koi8-U", kCodePageDos), identity.data());

    for (int i = 2; i < 28; ++i) {
        const std::string name = "Test " + std::to_string(i);
        EXPECT_EQ(add_recoding_table(name.c_str(), kCodePageWin, identity.data()), 0) << i;
    }
    EXPECT_EQ(add_recoding_table("One more", kCodePageWin, identity.data()), 1);
    EXPECT_EQ(add_recoding_table(kCodePageWin, kCodePageDos, identity.data()), 1) << "full is answered first";
    EXPECT_EQ(getRecodingTable("One more", kCodePageWin), nullptr);

    EXPECT_EQ(add_recoding_table(nullptr, kCodePageWin, identity.data()), -1);
    EXPECT_EQ(add_recoding_table("X", kCodePageWin, nullptr), -1);
    EXPECT_EQ(Reports::asserts.size(), 2u);
}

} // namespace
