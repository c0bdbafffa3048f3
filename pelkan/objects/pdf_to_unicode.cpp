/*
 * Builds the text of a CMap in memory and stores it as the object's stream. A table of code and
 * character pairs comes first, then each pair is printed as a range of one code, grouped into
 * blocks that state their entry count up front. The Length entry is added last, from the finished
 * body.
 */
#include "objects/pdf_to_unicode.h"

#include <common/cp1251_literal.h>

#include <cstdio>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_strings.h"

using namespace common::literals;

namespace {

// bfrange blocks hold at most 100 entries each.
constexpr std::size_t kEntriesPerBlock = 100;

constexpr auto kCapitals = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_cp1251;
constexpr auto kSmallLetters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp1251;

using MapEntry = std::pair<unsigned char, char16_t>;

// Windows-1251 keeps the 32 letters other than Ё in alphabetical order from 0xC0 (capitals) and
// 0xE0 (small), so the remainder is the place in the alphabet: 0xFF gives 63 % 32 = 31, and U+0430
// + 31 is U+044F, "я". Ё and ё lie outside these runs and are passed in apart.
char16_t cyrillicOf(unsigned char code, char16_t firstLetter, unsigned char yo, char16_t yoCharacter)
{
    if (code == yo)
        return yoCharacter;
    return static_cast<char16_t>(firstLetter + (code - 0xC0) % 32);
}

// Code 00 and the blank to U+0020, then the upper run (A-Z, 0-9, numero,
// А-Я) and the lower run (a-z, а-я).
std::vector<MapEntry> mapEntries()
{
    std::vector<MapEntry> entries = {{0x00, u' '}, {0x20, u' '}};
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        entries.emplace_back(c, c);
    for (unsigned char c = '0'; c <= '9'; ++c)
        entries.emplace_back(c, c);
    entries.emplace_back(0xB9, u'\u2116');
    for (const char c : kCapitals.view())
        entries.emplace_back(c, cyrillicOf(c, u'\u0410', 0xA8, u'\u0401'));
    for (unsigned char c = 'a'; c <= 'z'; ++c)
        entries.emplace_back(c, c);
    for (const char c : kSmallLetters.view())
        entries.emplace_back(c, cyrillicOf(c, u'\u0430', 0xB8, u'\u0451'));
    return entries;
}

std::string entryText(const MapEntry& entry)
{
    char text[24];
    // "A" becomes "<41> <41> <0041>", first and last code being the same.
    std::snprintf(text, sizeof text, "<%02x> <%02x> <%04x>", entry.first, entry.first,
                  static_cast<unsigned>(entry.second));
    return text;
}

} // namespace

bool CPdfToUnicode::Create(const std::string& faceName, const std::string& cmapName)
{
    std::ostringstream map;
    map.imbue(std::locale::classic());
    map << "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo <</Registry "
        << CPdfSimpleString(faceName) << " /Ordering(Identity-H) /Supplement 0 >> def\r";
    map << " /CMapName " << CPdfName(cmapName) << " def\r";
    map << "1 begincodespacerange <00> <ff> endcodespacerange\r";
    const std::vector<MapEntry> entries = mapEntries();
    // The table has 131 entries, so this writes one block of 100 and one of 31.
    for (std::size_t first = 0; first < entries.size(); first += kEntriesPerBlock) {
        const std::size_t end = std::min(entries.size(), first + kEntriesPerBlock);
        map << end - first << " beginbfrange\r";
        for (std::size_t i = first; i < end; ++i)
            map << (i > first ? "\r" : "") << entryText(entries[i]) << ' ';
        map << "endbfrange\r";
    }
    map << "endcmap CMapName currentdict /CMap defineresource pop end end";
    *this << map.str();
    // Appending a std::string leaves the stored length alone, so UpdateLength must run here, after
    // the whole map is in.
    Add(CPdfName("Length"), CPdfInteger(UpdateLength()));
    return true;
}
