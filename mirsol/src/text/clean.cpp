/*
 * Cleans texts in place, with private helpers doing the scanning: In tests a character against a
 * set, EraseIf compacts a string, ReplaceEach makes one pass over it. The trimming functions build
 * on one another, and CollapseSeparators ends with them. Where a size bound applies through CutTo,
 * its place before or after the main step decides which characters count. ReplaceAll, unlike
 * ReplaceEach, can also match text that its own replacements have formed.
 */
#include "text/clean.h"

#include <algorithm>

#include "text/char_class.h"
#include "text/text_limits.h"

namespace mirsol {

namespace {

bool In(std::string_view set, char ch)
{
    return set.find(ch) != std::string_view::npos;
}

// Every non-overlapping `pattern`, left to right, becomes `with`.
void ReplaceEach(std::string& text, std::string_view pattern, std::string_view with)
{
    // Replaced text is not scanned again, and a space shared by two patterns serves the first one:
    // "a - - b" becomes "a-- b".
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (std::string_view(text).substr(pos, pattern.size()) == pattern) {
            out += with;
            pos += pattern.size();
        } else {
            out += text[pos++];
        }
    }
    text = std::move(out);
}

template <typename Drop>
void EraseIf(std::string& text, Drop drop)
{
    text.erase(std::remove_if(text.begin(), text.end(), drop), text.end());
}

constexpr std::string_view kTrailingSeparators = " .,-\"'";
constexpr std::string_view kTrailingSeparatorsWithEquals = " .,-=\"'";
constexpr std::string_view kSeparatorsWithDash = "\n\r,. '\"-";
constexpr std::string_view kSeparatorsWithoutDash = "\n\r,. '\"";

// Length-keeping replacements cannot reach the length bound; a circle among
// them is cut off after far more steps than any real text takes.
constexpr long kReplaceStepsMax = 1L << 20;

} // namespace

void TightenDashes(std::string& text)
{
    ReplaceEach(text, " - ", "-");
}

void TightenSlashes(std::string& text)
{
    ReplaceEach(text, " / ", "/");
}

void DashesToSpaces(std::string& text)
{
    std::replace(text.begin(), text.end(), '-', ' ');
}

void TrimTrailingSpaces(std::string& text)
{
    TrimTrailingChars(text, " ");
}

void TrimTrailingChars(std::string& text, std::string_view set)
{
    while (!text.empty() && In(set, text.back()))
        text.pop_back();
}

void TrimLeadingChars(std::string& text, std::string_view set)
{
    std::size_t n = 0;
    while (n < text.size() && In(set, text[n]))
        ++n;
    text.erase(0, n);
}

void TrimTrailingSeparators(std::string& text, int type)
{
    TrimTrailingChars(text, type == 1 ? kTrailingSeparators : kTrailingSeparatorsWithEquals);
}

void CollapseSeparators(std::string& text, int type)
{
    if (type != 1 && type != 2)
        return;
    const std::string_view separators = type == 1 ? kSeparatorsWithDash : kSeparatorsWithoutDash;
    CutTo(text, kShortTextMax);
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        if (In(separators, text[pos])) {
            // A leading or trailing run also becomes one space, which the two trims below take
            // off: with type 1 " A., b-" becomes " A b " and then "A b".
            while (pos < text.size() && In(separators, text[pos]))
                ++pos;
            out += ' ';
        } else {
            out += text[pos++];
        }
    }
    TrimLeadingChars(out, " ");
    TrimTrailingSpaces(out);
    text = std::move(out);
}

void RemoveSpaces(std::string& text)
{
    CutTo(text, kShortTextMax);
    EraseIf(text, [](char ch) { return ch == ' '; });
}

void RemoveControlChars(std::string& text)
{
    CutTo(text, kShortTextMax);
    EraseIf(text, [](char ch) { return Byte(ch) < 0x20; });
}

void RemoveChars(std::string& text, std::string_view set)
{
    // The cut comes after the removal, so dropped characters do not use up the room. `set` must
    // not be a view of `text`, whose bytes move meanwhile.
    EraseIf(text, [set](char ch) { return In(set, ch); });
    CutTo(text, kLongTextMax);
}

void ClearIfOnly(std::string& text, std::string_view set)
{
    if (std::all_of(text.begin(), text.end(), [set](char ch) { return In(set, ch); }))
        text.clear();
}

void NormalizeCompareOp(std::string& text)
{
    if (text == "--")
        text = "-";
    else if (text.empty())
        text = " ";
}

bool DigitsFromLookalikes(std::string& text)
{
    // The change happens before the test, so a false result leaves the text partly converted:
    // "1OxO" becomes "10xO". An empty text gives true.
    for (char& ch : text) {
        if (ch == 'O' || ch == 'o' || ch == '\xCE' || ch == '\xEE')
            ch = '0';
        else if (ch == '\xC7' || ch == '\xE7')
            ch = '3';
        if (!IsDigit(ch))
            return false;
    }
    return true;
}

bool ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    if (what.empty() || what == with)
        return false;
    CutTo(text, kLongTextMax);
    const bool withHoldsWhat = with.find(what) != std::string_view::npos;
    bool replaced = false;
    // With `what` "ab" and an empty `with`, "aabb" first becomes "ab"; the match was at 1, so
    // `from` goes back to 1 + 1 - 2 = 0 and the new "ab" is removed too.
    std::size_t from = 0;
    for (long step = 0; step < kReplaceStepsMax; ++step) {
        const std::size_t at = text.find(what, from);
        // Once `what` is found the text is at least that long, so the unsigned subtraction cannot
        // wrap.
        if (at == std::string::npos || text.size() - what.size() + with.size() > kLongTextMax)
            break;
        text.replace(at, what.size(), with);
        replaced = true;
        // Nothing before `at` matched, so a search from the start could only
        // find an occurrence that reaches into the inserted text.
        if (withHoldsWhat)
            from = at + with.size();
        else
            from = at + 1 >= what.size() ? at + 1 - what.size() : 0;
    }
    return replaced;
}

void ReplacePrefixAt(std::string& text, std::size_t position, std::string_view what, std::string_view with)
{
    // The size test goes first because substr throws for a position past the end.
    if (position > text.size() || std::string_view(text).substr(position, what.size()) != what)
        return;
    text = std::string(with) + text.substr(position + what.size());
}

} // namespace mirsol
