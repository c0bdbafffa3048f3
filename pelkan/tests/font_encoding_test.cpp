// The Windows-1251 encoding dictionary and the ToUnicode map, against golden
// bytes that tests/golden/make_font_golden.py writes from their rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "common/cp1251_literal.h"
#include "objects/pdf_cyr_encoding.h"
#include "objects/pdf_to_unicode.h"
#include "pdf_testing.h"

using namespace common::literals;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Reads in binary so that the CRs in the golden PDF text reach the comparison unchanged. A file
// that cannot be opened records a failure with its path and gives an empty string; the calling
// test still runs on.
std::string golden(const std::string& name)
{
    // Without ENGINE_SOURCE_DIR the path starts at the current directory, so the tests then have
    // to run from the source root.
    const char* source = std::getenv("ENGINE_SOURCE_DIR");
    const std::string path = std::string(source ? source : ".") + "/pelkan/tests/golden/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(CyrEncoding, MatchesTheGoldenBytes)
{
    EXPECT_EQ(pelkan_testing::bytesOf(MakeCyrEncoding(true)), golden("cyr_encoding.txt"));
    CPdfCyrEncoding object(5);
    // The numbered object has a golden file of its own because its content differs from
    // MakeCyrEncoding(true): it leaves out code 185, as the next test checks.
    EXPECT_EQ(pelkan_testing::bytesOf(object), "5 0 obj\r" + golden("cyr_encoding_object.txt") + " \rendobj\r");
}

TEST(CyrEncoding, NamesEveryLetterWinAnsiWouldDrawWrong)
{
    const std::string encoding = pelkan_testing::bytesOf(MakeCyrEncoding(true));
    EXPECT_THAT(encoding, HasSubstr("/BaseEncoding /WinAnsiEncoding "));
    EXPECT_THAT(encoding, HasSubstr("[ 48 /zero \r 49 /one "));
    // The blanks and the slash around a code keep it from matching inside a longer number or a
    // glyph name, and a count of one also rules out a duplicate entry.
    EXPECT_EQ(countOf(encoding, " 185 /afii61352 "), 1);
    // Ё and ё stand seventh in their runs.
    EXPECT_THAT(encoding, HasSubstr(" 197 /afii10022 \r 168 /afii10023 \r 198 /afii10024 "));
    // In Windows-1251 е is 229 and ж is 230, but ё is 184, so the run has to jump out of code
    // order and back.
    EXPECT_THAT(encoding, HasSubstr(" 229 /afii10070 \r 184 /afii10071 \r 230 /afii10072 "));
    // Each letter outside the runs whose WinAnsi code means another glyph.
    constexpr auto kOthers = "ЂЃѓ€ЉЊЌЋЏђљњќћџЎўЈҐЄЇІіґєјЅѕї"_cp1251;
    for (const char letter : kOthers.view()) {
        // Where char is signed, Ђ (0x80) would print as -128 without the cast, and the search
        // would look for a code no dictionary holds.
        const std::string code = " " + std::to_string(static_cast<unsigned char>(letter)) + " /";
        EXPECT_EQ(countOf(encoding, code), 1) << "code" << code;
    }
    // Codes whose character WinAnsi already has are left to it.
    for (const char* same : {" 130 /", " 169 /", " 171 /", " 187 /"})
        EXPECT_THAT(encoding, Not(HasSubstr(same)));

    const std::string object = pelkan_testing::bytesOf(CPdfCyrEncoding(1));
    EXPECT_THAT(object, Not(HasSubstr(" 185 /")));
    EXPECT_THAT(object, HasSubstr(" 191 /afii10104 "));
}

TEST(ToUnicode, MatchesTheGoldenBytes)
{
    CPdfToUnicode map(7);
    EXPECT_TRUE(map.Create("Times New Roman", "TimesNewRomanCyr"));
    const std::string body(map.GetBody());
    EXPECT_EQ(body, golden("to_unicode_times.txt"));
    // The length counts the body alone, without the line end that follows the stream keyword.
    EXPECT_THAT(pelkan_testing::bytesOf(map),
                HasSubstr("7 0 obj\r<< \r/Length " + std::to_string(body.size()) + " \r>> \rstream\r\n"));
}

TEST(ToUnicode, MapsOneByteCodesInBlocksOfAtMostAHundred)
{
    CPdfToUnicode map(1);
    map.Create("Times New Roman", "TimesNewRomanCyr");
    const std::string body(map.GetBody());
    EXPECT_THAT(body, HasSubstr("<00> <ff> endcodespacerange"));
    // A CMap allows at most 100 entries per bfrange operator, so the 131 entries have to split
    // into a full block of 100 and a second one of 31.
    EXPECT_THAT(body, HasSubstr("100 beginbfrange\r<00> <00> <0020> \r<20> <20> <0020> \r<41> <41> <0041> "));
    EXPECT_THAT(body, HasSubstr("31 beginbfrange\r"));
    EXPECT_EQ(countOf(body, "beginbfrange"), 2);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        char entry[16];
        // The map writes codes as lower-case hex, so 'A' becomes "<41> <41> ". That is ten
        // characters and the terminator, which fits the buffer of 16.
        std::snprintf(entry, sizeof entry, "<%02x> <%02x> ", letter, letter);
        EXPECT_EQ(countOf(body, entry), 1) << letter;
    }
    // Ё, ё and the numero sign lie outside the run from 0xc0 to 0xff and need entries of their
    // own. Within the run the Unicode value is the code plus 0x350: 0xc0 gives 0x410 and 0xff
    // gives 0x44f.
    EXPECT_EQ(countOf(body, "<a8> <a8> <0401>"), 1);
    EXPECT_EQ(countOf(body, "<b8> <b8> <0451>"), 1);
    EXPECT_EQ(countOf(body, "<b9> <b9> <2116>"), 1);
    EXPECT_EQ(countOf(body, "<c0> <c0> <0410>"), 1);
    EXPECT_EQ(countOf(body, "<ff> <ff> <044f>"), 1);
    // Three bracketed groups with a four-digit last one make an entry; the codespace line has two
    // groups and is not counted.
    const std::regex entry("<[0-9a-f]{2}> <[0-9a-f]{2}> <[0-9a-f]{4}>");
    EXPECT_EQ(std::distance(std::sregex_iterator(body.begin(), body.end(), entry), std::sregex_iterator()), 131);
}

TEST(ToUnicode, FaceAndMapNamesStayWellFormed)
{
    CPdfToUnicode map(1);
    map.Create("Odd (Face)\\", "Odd(Face)\\Cyr");
    const std::string body(map.GetBody());
    // The two syntaxes escape differently: a literal string puts a backslash before parentheses
    // and backslashes, while a name writes the parentheses as #28 and #29 and keeps the backslash
    // as it is.
    EXPECT_THAT(body, HasSubstr("/Registry (Odd \\(Face\\)\\\\) /Ordering"));
    EXPECT_THAT(body, HasSubstr(" /CMapName /Odd#28Face#29\\Cyr def\r"));
}

} // namespace
