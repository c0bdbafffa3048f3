/*
 * Splits texts into fixed-size word slots, joins the slots into a text again and compares lists.
 * The public splitters differ only in the limit, separator test and bracket mode they pass to
 * SplitInto. It closes the list with an empty slot, which ListLength looks for; joining and
 * comparing rely on that length, so old words behind the empty slot do not matter.
 */
#include "text/word_list.h"

#include <algorithm>
#include <cstring>

namespace mirsol {

namespace {

enum class Brackets { Split, Keep };

template <typename IsSeparator>
void SplitInto(std::span<WordSlot> slots, std::string_view text, std::size_t maxWords, IsSeparator isSeparator,
               Brackets brackets)
{
    if (slots.empty())
        return;
    // One slot is kept for the end mark: ten slots take nine words at most. The check for no slots
    // comes first because size() - 1 would wrap.
    maxWords = std::min(maxWords, slots.size() - 1);
    std::size_t count = 0;
    std::size_t pos = 0;
    while (count < maxWords) {
        while (pos < text.size() && isSeparator(text[pos]))
            ++pos;
        if (pos == text.size())
            break;
        std::size_t end = pos;
        // A bracket counts only at the start of a word: "(c d)" is one word, but "ab(c d)" splits
        // into "ab(c" and "d)". The first ")" closes it, so nested brackets end early.
        if (brackets == Brackets::Keep && text[pos] == '(') {
            const std::size_t close = text.find(')', pos);
            end = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            while (end < text.size() && !isSeparator(text[end]))
                ++end;
        }
        SetWord(slots[count++], text.substr(pos, end - pos));
        pos = end;
    }
    SetWord(slots[count], {});
}

std::size_t WordLimit(int n)
{
    // Testing before the cast keeps zero or a negative n from turning into a huge limit; those and
    // 1 give an empty list.
    return n > 1 ? static_cast<std::size_t>(n - 1) : 0;
}

} // namespace

std::string_view WordAt(const WordSlot& slot)
{
    return {slot.data(), strnlen(slot.data(), slot.size())};
}

void SetWord(WordSlot& slot, std::string_view word)
{
    const std::size_t n = std::min(word.size(), slot.size() - 1);
    std::copy_n(word.data(), n, slot.data());
    // Bytes behind the NUL keep their old content, so slots must be compared through WordAt, not
    // as arrays.
    slot[n] = '\0';
}

std::size_t ListLength(std::span<const WordSlot> slots)
{
    std::size_t n = 0;
    while (n < slots.size() && slots[n][0] != '\0')
        ++n;
    return n;
}

bool IsWordSeparator(char ch)
{
    // strchr also finds the string's own NUL, so that character has to be ruled out separately.
    return std::strchr("\n\r,. '\"-!?", ch) != nullptr && ch != '\0';
}

void SplitWords(std::span<WordSlot> slots, std::string_view text)
{
    SplitInto(slots, text, slots.size(), IsWordSeparator, Brackets::Split);
}

void SplitWordsMax(std::span<WordSlot> slots, std::string_view text, int n)
{
    SplitInto(slots, text, WordLimit(n), IsWordSeparator, Brackets::Split);
}

void SplitAtSpaces(std::span<WordSlot> slots, std::string_view text)
{
    SplitInto(slots, text, slots.size(), [](char ch) { return ch == ' '; }, Brackets::Split);
}

void SplitWordsKeepBrackets(std::span<WordSlot> slots, std::string_view text)
{
    SplitInto(slots, text, slots.size(), IsWordSeparator, Brackets::Keep);
}

void JoinWords(std::string& destination, std::span<const WordSlot> slots)
{
    destination.clear();
    const std::size_t n = ListLength(slots);
    for (std::size_t i = 0; i < n; ++i) {
        destination += WordAt(slots[i]);
        destination += ' ';
    }
}

bool ListsEqual(std::span<const WordSlot> a, std::span<const WordSlot> b)
{
    const std::size_t n = ListLength(a);
    if (n != ListLength(b))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (WordAt(a[i]) != WordAt(b[i]))
            return false;
    return true;
}

bool ListEndsWithList(std::span<const WordSlot> a, std::span<const WordSlot> b)
{
    const std::size_t lengthA = ListLength(a);
    const std::size_t lengthB = ListLength(b);
    if (lengthB == 0 || lengthB > lengthA)
        return false;
    // With five words in a and two in b, the comparison starts at a[3]. The subspan holds no empty
    // slot, so ListLength stops at its end.
    return ListsEqual(a.subspan(lengthA - lengthB, lengthB), b.subspan(0, lengthB));
}

} // namespace mirsol
