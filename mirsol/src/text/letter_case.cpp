/*
 * Changes letter case byte by byte through CharToUpper and CharToLower, which the whole-text
 * functions call in a loop. TitleCaseWords takes a text apart into word slots and joins it again,
 * while FixCaseOfWords works inside the text and asks FixWordCase about one run of letters at a
 * time. Case changes keep the length of a text, which that in-place scan relies on.
 */
#include "text/letter_case.h"

#include <algorithm>
#include <array>

#include "text/char_class.h"
#include "text/text_limits.h"
#include "text/word_list.h"

namespace mirsol {

void CharToUpper(char& ch)
{
    const unsigned char c = Byte(ch);
    // Small letters lie 0x20 above their capitals in both alphabets: 0xE0 becomes 0xC0, 'a' (0x61)
    // becomes 'A' (0x41).
    if (c >= 0xE0 || (c >= 'a' && c <= 'z'))
        ch = static_cast<char>(c - 0x20);
}

void CharToLower(char& ch)
{
    const unsigned char c = Byte(ch);
    if ((c >= 0xC0 && c <= 0xDF) || (c >= 'A' && c <= 'Z'))
        ch = static_cast<char>(c + 0x20);
}

void StrToUpper(std::string& text)
{
    for (char& ch : text)
        CharToUpper(ch);
}

void StrToLower(std::string& text)
{
    for (char& ch : text)
        CharToLower(ch);
}

void StrToTitle(std::string& text)
{
    // Starting with a space makes the first character begin a word.
    char previous = ' ';
    for (char& ch : text) {
        const bool startsWord = previous == ' ' || previous == '-' || previous == ',' || previous == '(';
        previous = ch;
        if (startsWord)
            CharToUpper(ch);
        else
            CharToLower(ch);
    }
}

void TitleCaseWords(std::string& text)
{
    std::array<WordSlot, 64> slots{};
    SplitWordsMax(slots, text, 64);
    for (WordSlot& slot : slots) {
        std::string word(WordAt(slot));
        if (word.empty())
            break;
        StrToTitle(word);
        SetWord(slot, word);
    }
    JoinWords(text, slots);
    if (!text.empty())
        text.pop_back();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    std::string upperA(a.substr(0, kShortTextMax));
    std::string upperB(b.substr(0, kShortTextMax));
    StrToUpper(upperA);
    StrToUpper(upperB);
    return upperA == upperB;
}

std::string FixWordCase(std::string_view word)
{
    std::string fixed(word);
    const int n = static_cast<int>(word.size());
    const int digits = static_cast<int>(std::count_if(word.begin(), word.end(), IsDigit));
    if (n < 5 || n > 20 || digits >= n / 2)
        return fixed;
    // For six characters n / 2 is 3 and (n - 1) / 2 is 2: "IVANov" has 4 capitals and becomes
    // "IVANOV", "IvAnov" has 2 and becomes "Ivanov", "IvANov" has 3 and becomes "ivanov".
    const int upper = static_cast<int>(std::count_if(word.begin(), word.end(), IsUpperLetter));
    if (upper > n / 2)
        StrToUpper(fixed);
    else if (IsUpperLetter(word[0]) && upper - 1 < (n - 1) / 2)
        StrToTitle(fixed);
    else
        StrToLower(fixed);
    return fixed;
}

void FixCaseOfWords(std::string& text)
{
    CutTo(text, kShortTextMax);
    for (std::size_t start = 0; start < text.size();) {
        if (!IsCyrillic(text[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        // Ё and ё are not in this class, so they end a run and the pieces around them are judged
        // apart.
        while (end < text.size() && IsCyrillic(text[end]))
            ++end;
        text.replace(start, end - start, FixWordCase(std::string_view(text).substr(start, end - start)));
        start = end;
    }
}

void LatinToCyrillicLookalikes(std::string& text)
{
    for (char& ch : text) {
        switch (ch) {
        case 'A': ch = '\xC0'; break;
        case 'C': ch = '\xD1'; break;
        case 'P': ch = '\xD0'; break;
        case 'a': ch = '\xE0'; break;
        case 'c': ch = '\xF1'; break;
        case 'p': ch = '\xF0'; break;
        default: break;
        }
    }
}

} // namespace mirsol
