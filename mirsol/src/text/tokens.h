#pragma once
// Tokenizers and cursors over Windows-1251 texts. Positions are offsets in
// the text; a separator set is a set of single characters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mirsol {

// The next token after `end` (a caller begins with end = -1): `start` and
// `end` become its first and last character. False when only separators
// are left.
bool NextToken(std::string_view text, int& start, int& end, std::string_view separators);

// The tokens, one per slot of `width` bytes with its NUL, into consecutive
// slots of `slots`; the number of tokens. -1, and nothing more written, for a
// token of `width` characters or more, or one that finds no slot left.
int SplitToSlots(std::span<char> slots, std::size_t width, std::string_view text, std::string_view separators);

// The characters up to the next separator into `destination`; the cursor
// then moves past the separators after them. True when text remains.
bool NextField(std::string_view& cursor, std::string& destination, std::string_view separators);

// Seven fields separated by runs of TABs; a field that begins with "$" is
// emptied.
void SplitTabFields(std::array<std::string, 7>& fields, std::string_view text);

// From `position`: skips separators, copies up to the next separator and
// leaves `position` there. Always 1: at the end the destination is empty.
int NextTokenAt(std::string_view text, std::string& destination, std::string_view separators,
                std::size_t& position);
// NextTokenAt with "|", LF and CR; with space, ".", ",", "|", LF and CR.
int NextBarToken(std::string_view text, std::string& destination, std::size_t& position);
int NextWordToken(std::string_view text, std::string& destination, std::size_t& position);

// The text up to CR LF or LF (or the end), and `position` past that line
// end. Always 1.
int NextLineAt(std::string_view text, std::string& destination, std::size_t& position);
// The text up to the next LF, without a CR right before it, and `position`
// past the LF; the last line may end without one. False at the end.
bool NextLineAt2(std::string_view text, std::size_t& position, std::string& destination);

// Skips non-digits, reads the digits that follow (at most 11) and moves past
// them. Always 1.
int NextNumberAt(int64_t& number, std::string_view text, std::size_t& position);

// The text read as decimal digits, each character taken as its code less
// "0" without a check (the value wraps rather than overflows).
void ParseDigits(int64_t& number, std::string_view text);
// The same for the characters from..to (cut to the text); also the result.
int64_t ParseDigitRange(int64_t& number, std::string_view text, int from, int to);
// The leading decimal integer of the characters from..to (at most 15), as
// atoi reads it, held within the int range.
int ParseIntRange(std::string_view text, int from, int to);

// Copies `text` into `destination` (`size` bytes, cut to fit) and returns
// the destination's NUL, where the next text can follow.
char* CopyToEnd(char* destination, std::size_t size, const char* text);

} // namespace mirsol
