#include "common/cp1251_case.h"
#include "common/cp1251_table.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// The C library's Unicode case mapping, as an independent oracle: a byte's
// case partner is the byte of its character's partner, when there is one.
class Cp1251Case : public ::testing::Test {
protected:
    void SetUp() override
    {
        utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!utf8_)
            GTEST_SKIP() << "no C.UTF-8 locale to compare with";
    }
    void TearDown() override
    {
        if (utf8_)
            freelocale(utf8_);
    }
    unsigned char oracle(unsigned char byte, bool upper) const
    {
        const char32_t cp = common::cp1251ToUnicode(byte);
        const wint_t mapped = upper ? towupper_l(cp, utf8_) : towlower_l(cp, utf8_);
        const int back = common::unicodeToCp1251(static_cast<char32_t>(mapped));
        return back < 0 ? byte : static_cast<unsigned char>(back);
    }
    locale_t utf8_ = static_cast<locale_t>(0);
};

TEST_F(Cp1251Case, EveryByteFoldsAsItsCharacterDoes)
{
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(common::cp1251Upper(byte), oracle(byte, true)) << "upper of 0x" << std::hex << b;
        EXPECT_EQ(common::cp1251Lower(byte), oracle(byte, false)) << "lower of 0x" << std::hex << b;
    }
}

TEST(Cp1251CaseCompare, FoldsLettersOnly)
{
    EXPECT_EQ(common::cp1251Upper(0xB8), 0xA8) << "ё to Ё";
    EXPECT_EQ(common::cp1251Lower(0xA8), 0xB8) << "Ё to ё";
    EXPECT_EQ(common::cp1251Upper(0xB9), 0xB9) << "№ has no case";

    // "Ёлка_1" against "ёЛКА_1" in Windows-1251.
    EXPECT_TRUE(common::cp1251EqualNoCase("\xA8\xEB\xEA\xE0_1", "\xB8\xCB\xCA\xC0_1"));
    EXPECT_TRUE(common::cp1251EqualNoCase("Form Properties", "FORM properties"));
    EXPECT_FALSE(common::cp1251EqualNoCase("key", "key "));
    EXPECT_FALSE(common::cp1251EqualNoCase("\xC5", "\xA8")) << "Е is not Ё";
    EXPECT_LT(common::cp1251CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(common::cp1251CompareNoCase("abcd", "ABC"), 0);
    EXPECT_EQ(common::cp1251CompareNoCase("", ""), 0);
    EXPECT_EQ(common::cp1251ToUpper("zp_det_06 \xE0\xB8"), "ZP_DET_06 \xC0\xA8");
    EXPECT_EQ(common::cp1251ToLower("ZP \xC0\xA8"), "zp \xE0\xB8");
}

} // namespace
