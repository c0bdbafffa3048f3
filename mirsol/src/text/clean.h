#pragma once
// Cleaning and trimming of Windows-1251 texts, in place. Functions that name
// a size look at no more than that many characters and cut the text there.

#include <string>
#include <string_view>

namespace mirsol {

// Every " - " becomes "-".
void TightenDashes(std::string& text);
// Every " / " becomes "/".
void TightenSlashes(std::string& text);
// Every "-" becomes a space.
void DashesToSpaces(std::string& text);

void TrimTrailingSpaces(std::string& text);
// Drops trailing (leading) characters that occur in `set`.
void TrimTrailingChars(std::string& text, std::string_view set);
void TrimLeadingChars(std::string& text, std::string_view set);

// Drops trailing space, full stop, comma, "-", double quote and apostrophe;
// with any type but 1 also "=".
void TrimTrailingSeparators(std::string& text, int type);

// Cuts the text to 255 characters, makes each run of separators one space
// and drops leading and trailing spaces. Type 1 separators: line feed,
// carriage return, comma, full stop, space, apostrophe, double quote and
// "-"; type 2: the same without "-". Another type leaves the text as it is.
void CollapseSeparators(std::string& text, int type);

// Drop every space (every character below 0x20) of the first 255
// characters; the text is cut there.
void RemoveSpaces(std::string& text);
void RemoveControlChars(std::string& text);
// Drops every character of `set`; the result is cut to 1023 characters.
void RemoveChars(std::string& text, std::string_view set);

// Empties a text made only of characters of `set`.
void ClearIfOnly(std::string& text, std::string_view set);

// The comparison operator of a rule as the script wants it: "--" becomes
// "-", the empty text one space; anything else stays.
void NormalizeCompareOp(std::string& text);

// O, o, О and о become "0", З and з become "3", up to the first character
// that is then not a digit; true when there was none.
bool DigitsFromLookalikes(std::string& text);

// Replaces every occurrence of `what` by `with`, looking again from the
// start after each replacement (so that replacements that meet make new
// occurrences); when `with` holds `what`, the search goes on after the
// inserted text instead. The text is kept within 1023 characters: it is cut
// there first, and a replacement that would pass it is not made and ends the
// work. True when something was replaced; false at once for an empty `what`
// or when `what` equals `with`.
bool ReplaceAll(std::string& text, std::string_view what, std::string_view with);

// When the text at `position` begins with `what`, the text becomes `with`
// followed by what follows that occurrence; anything before `position` goes.
void ReplacePrefixAt(std::string& text, std::size_t position, std::string_view what, std::string_view with);

} // namespace mirsol
