#pragma once
// Word lists: arrays of 24-byte slots, one word and its NUL in each, ending at
// the first empty slot. A word holds at most 23 characters; a longer one is
// cut to that. The splitters fill at most all slots but one, so the list
// always ends inside the caller's array.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace mirsol {

inline constexpr std::size_t kWordSlotSize = 24;
using WordSlot = std::array<char, kWordSlotSize>;

std::string_view WordAt(const WordSlot& slot);
// Stores the word, cut to 23 characters.
void SetWord(WordSlot& slot, std::string_view word);
// The number of words before the first empty slot.
std::size_t ListLength(std::span<const WordSlot> slots);

// Line feed, carriage return, comma, full stop, space, apostrophe, double
// quote, "-", "!" and "?".
bool IsWordSeparator(char ch);

// The words between runs of word separators, then an empty slot.
void SplitWords(std::span<WordSlot> slots, std::string_view text);
// The same, at most n - 1 words.
void SplitWordsMax(std::span<WordSlot> slots, std::string_view text, int n);
// The same with the space as the only separator.
void SplitAtSpaces(std::span<WordSlot> slots, std::string_view text);
// As SplitWords, but a word that begins with "(" runs to the next ")"
// inclusive (or to the end), separators and all.
void SplitWordsKeepBrackets(std::span<WordSlot> slots, std::string_view text);

// Every word followed by one space, in list order.
void JoinWords(std::string& destination, std::span<const WordSlot> slots);

bool ListsEqual(std::span<const WordSlot> a, std::span<const WordSlot> b);
// True when b equals a from one of a's words to its end.
bool ListEndsWithList(std::span<const WordSlot> a, std::span<const WordSlot> b);

} // namespace mirsol
