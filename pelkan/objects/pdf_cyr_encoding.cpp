/*
 * Builds the Differences array that lays Windows-1251 over WinAnsiEncoding. Digits, the optional
 * numero sign and the two letter runs are added outright; a final pass over the upper half of the
 * code page compares both encodings and adds only the codes that differ and have a known name.
 * That pass must skip whatever the earlier steps handle, or a code would be listed twice.
 */
#include "objects/pdf_cyr_encoding.h"

#include <common/cp1251_literal.h>
#include <common/cp1251_table.h>

#include <array>
#include <string>

#include "objects/pdf_array.h"
#include "objects/pdf_name.h"

using namespace common::literals;

namespace {

constexpr auto kCapitals = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_cp1251;
constexpr auto kSmallLetters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp1251;
constexpr const char* kDigitNames[10] = {"zero", "one", "two", "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
constexpr unsigned char kNumero = 0xB9;

// WinAnsiEncoding's characters for 0x80-0x9F; 0 where it has none. From 0xA0
// up it agrees with Latin-1.
constexpr std::array<char32_t, 32> kWinAnsi80 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Takes codes from 0x80 up only; a lower one would index before the table. The 0 returned for a
// gap matches no real character, so the caller sees such a code as different.
char32_t winAnsiCharacter(unsigned char code)
{
    return code < 0xA0 ? kWinAnsi80[code - 0x80] : char32_t(code);
}

// Glyph list names of the Windows-1251 characters that WinAnsi lacks and the
// letter runs do not cover.
struct GlyphName {
    char32_t character;
    const char* name;
};
constexpr GlyphName kOtherNames[] = {
    {0x0402, "afii10051"}, {0x0403, "afii10052"}, {0x0404, "afii10053"}, {0x0405, "afii10054"},
    {0x0406, "afii10055"}, {0x0407, "afii10056"}, {0x0408, "afii10057"}, {0x0409, "afii10058"},
    {0x040A, "afii10059"}, {0x040B, "afii10060"}, {0x040C, "afii10061"}, {0x040E, "afii10062"},
    {0x040F, "afii10145"}, {0x0452, "afii10099"}, {0x0453, "afii10100"}, {0x0454, "afii10101"},
    {0x0455, "afii10102"}, {0x0456, "afii10103"}, {0x0457, "afii10104"}, {0x0458, "afii10105"},
    {0x0459, "afii10106"}, {0x045A, "afii10107"}, {0x045B, "afii10108"}, {0x045C, "afii10109"},
    {0x045E, "afii10110"}, {0x045F, "afii10193"}, {0x0490, "afii10050"}, {0x0491, "afii10098"},
    {0x20AC, "Euro"},
};

const char* otherGlyphName(char32_t character)
{
    for (const GlyphName& entry : kOtherNames)
        if (entry.character == character)
            return entry.name;
    return nullptr;
}

// Codes 0xC0 to 0xFF hold the letters except Ё and ё, which sit apart at 0xA8 and 0xB8.
bool inLetterRuns(unsigned char code)
{
    return code >= 0xC0 || code == 0xA8 || code == 0xB8;
}

void addPair(CPdfArray& differences, int code, const std::string& name)
{
    differences.AddInteger(code);
    differences.Add(CPdfName(name));
    differences.AddEndl();
}

// Names rise by one per letter while codes may jump, so each letter gets its own code. With
// firstName 10017, Е at index 5 gives 0xC5 and afii10022, Ё at index 6 gives 0xA8 and afii10023,
// and Ж resumes at 0xC6 with afii10024. The cast keeps bytes above 0x7F from turning negative.
void addLetterRun(CPdfArray& differences, std::string_view letters, int firstName)
{
    for (std::size_t i = 0; i < letters.size(); ++i)
        addPair(differences, static_cast<unsigned char>(letters[i]), "afii" + std::to_string(firstName + i));
}

} // namespace

CPdfDictionary MakeCyrEncoding(bool withNumero)
{
    CPdfArray differences;
    for (int digit = 0; digit < 10; ++digit)
        addPair(differences, '0' + digit, kDigitNames[digit]);
    if (withNumero)
        addPair(differences, kNumero, "afii61352");
    addLetterRun(differences, kCapitals.view(), 10017);
    addLetterRun(differences, kSmallLetters.view(), 10065);
    for (int code = 0x80; code <= 0xFF; ++code) {
        const auto byte = static_cast<unsigned char>(code);
        // The numero sign is skipped even when withNumero is false; otherwise that choice would
        // have no effect.
        if (inLetterRuns(byte) || byte == kNumero)
            continue;
        const char32_t character = common::cp1251ToUnicode(byte);
        // At 0xA9 both encodings have ©, so no pair is needed. At 0x88 Windows-1251 has the euro
        // and WinAnsi U+02C6, so the pair 136 /Euro is added.
        if (character == winAnsiCharacter(byte))
            continue;
        // A differing character without a listed name adds nothing, and its code keeps the base
        // encoding's glyph.
        if (const char* name = otherGlyphName(character))
            addPair(differences, code, name);
    }

    CPdfDictionary encoding;
    encoding.AddName("Type", "Encoding");
    encoding.AddName("BaseEncoding", "WinAnsiEncoding");
    encoding.Add(CPdfName("Differences"), differences);
    return encoding;
}

CPdfCyrEncoding::CPdfCyrEncoding(int number) : CPdfDictionaryObject(number)
{
    SetDictionary(MakeCyrEncoding(false));
}
