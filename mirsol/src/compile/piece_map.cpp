/*
 * Keeps named texts in a sorted map and hands them out joined or one at a time through a cursor.
 * The string getter advances at each call, while the buffer getter advances only when CopyPiece
 * reports a copy, so after a length query or a refusal the same piece comes again. Clear leaves
 * the cursor at the end, so pieces come out only once SetFirst has run.
 */
#include "compile/piece_map.h"

#include <cstring>
#include <limits>

namespace {

// Half the 32-bit maximum, so that the sum of the two lengths CopyPiece returns cannot overflow.
constexpr std::size_t kLengthMax = std::numeric_limits<int32_t>::max() / 2;

// A capacity that holds `length` bytes and the NUL after them.
bool Holds(int32_t capacity, std::size_t length)
{
    return capacity > 0 && length < static_cast<std::size_t>(capacity);
}

void CopyOut(char* out, const std::string& text)
{
    std::memset(out, 0, text.size() + 1);
    std::memcpy(out, text.data(), text.size());
}

} // namespace

int32_t CopyPiece(const std::string& name, const std::string& text, char* nameOut, int32_t& nameLen, char* textOut,
                  int32_t& textLen, bool& copied)
{
    copied = false;
    // A length the 32-bit results cannot carry is one no buffer can hold.
    const bool reportable = name.size() <= kLengthMax && text.size() <= kLengthMax;
    // One missing buffer makes the call a length query. The lengths leave out the NUL: a 5-byte
    // name reports 5 and needs a capacity of 6.
    if (!nameOut || !textOut) {
        nameLen = reportable ? static_cast<int32_t>(name.size()) : std::numeric_limits<int32_t>::max();
        textLen = reportable ? static_cast<int32_t>(text.size()) : std::numeric_limits<int32_t>::max();
        return -1;
    }
    if (!reportable || !Holds(nameLen, name.size()) || !Holds(textLen, text.size()))
        return -1;
    nameLen = static_cast<int32_t>(name.size());
    textLen = static_cast<int32_t>(text.size());
    CopyOut(nameOut, name);
    CopyOut(textOut, text);
    copied = true;
    return nameLen + textLen;
}

void PieceMap::Clear()
{
    pieces.clear();
    // Erasing the pieces invalidates a cursor that stood on one.
    cursor = pieces.end();
}

void PieceMap::WriteAll(std::ostream& out) const
{
    for (const auto& piece : pieces)
        out.write(piece.second.data(), static_cast<std::streamsize>(piece.second.size()));
}

void PieceMap::AppendAll(std::string& out) const
{
    for (const auto& piece : pieces)
        out += piece.second;
}

int32_t PieceMap::Next(std::string* name, std::string* text, int32_t found)
{
    if (cursor == pieces.end())
        return 0;
    if (name)
        *name = OutName(cursor->first);
    if (text)
        *text = cursor->second;
    ++cursor;
    return found;
}

int32_t PieceMap::Next(char* name, int32_t& nameLen, char* text, int32_t& textLen)
{
    if (cursor == pieces.end())
        return 0;
    bool copied = false;
    const int32_t result = CopyPiece(OutName(cursor->first), cursor->second, name, nameLen, text, textLen, copied);
    if (copied)
        ++cursor;
    return result;
}
