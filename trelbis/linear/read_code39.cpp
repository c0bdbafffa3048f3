// Code 39: characters of five bars and four spaces, three of them wide,
// between "*" characters, with an optional check character at the end.

#include "linear/linear_common.h"
#include "linear/reader_log.h"

#include <cstring>

namespace {

ReaderLog gLog("Code39 reading", "BarCode CODE39:");

// The character's value in the check sum: its place in the table with "*"
// left out; -1 for "*".
int Code39Value(char c)
{
    int value = 0;
    for (const LinearSymbol& symbol : kCode39Table) {
        if (symbol.character == '*') {
            if (c == '*')
                return -1;
            continue;
        }
        if (symbol.character == c)
            return value;
        ++value;
    }
    return -1;
}

char Code39Character(int value)
{
    for (const LinearSymbol& symbol : kCode39Table)
        if (symbol.character != '*' && value-- == 0)
            return symbol.character;
    return 0;
}

// Removes the last character when it is the check character of the others.
bool DropCheckCharacter(char* text)
{
    const size_t length = std::strlen(text);
    if (length == 0)
        return false;
    int sum = 0;
    for (size_t i = 0; i + 1 < length; ++i) {
        const int value = Code39Value(text[i]);
        if (value < 0)
            return false;
        sum += value;
    }
    if (Code39Value(text[length - 1]) < 0 || text[length - 1] != Code39Character(sum % 43))
        return false;
    text[length - 1] = 0;
    return true;
}

} // namespace

void Code39TreeModule(SkarboTreeNode* root, SkarboServices* services) { gLog.Register(root, services); }

int ReadCode39(const int32_t* widths, const double*, int32_t n, const tagBarField*, char* buffer)
{
    LinearText text(buffer);
    SetLinearCharacterCounts(5, 10);
    int32_t threshold = 0;
    if (n <= 0 || n % 5 != 0 || !ReaderThreshold(widths, n, &threshold)) {
        gLog.Failed();
        return text.Fail();
    }
    for (int32_t j = 0; j < n / 5; ++j) {
        const char c = LookupSymbol(kCode39Table, kCode39Symbols, WidePattern(widths, 10 * j, 9, 1, threshold));
        if (!c || !text.Add(c)) {
            gLog.Failed();
            return text.Fail();
        }
    }
    // "*" starts and stops the symbol and stands nowhere else: without it
    // there is no Code 39 symbol, and within it a character was misread.
    const char* inner = std::strchr(buffer + 1, '*');
    if (text.Length() < 3 || buffer[0] != '*' || !inner || inner - buffer != text.Length() - 1) {
        gLog.Failed();
        return text.Fail();
    }
    StripStartStop(buffer);
    // The check character is optional: one that does not match stays as data.
    if (!DropCheckCharacter(buffer))
        gLog.Failed(" of CheckSum");
    gLog.Read(buffer);
    return 1;
}
