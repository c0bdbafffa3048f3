/*
 * Lays a symbol's text into a result entry and hands single pieces back. Text goes through one
 * splitter, which copies the pieces end to end into the entry's text area and points the piece
 * table at them; binary data is stored apart from that, as one piece with a byte count. Because
 * the table points into the entry itself, a bytewise copy of an entry still points at the first
 * one's area, and reading a piece from the copy gives nullptr.
 */
#include "records/result_entry.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr size_t kLongestText = BAR_RESULT_TEXT - 1;

// The pieces of the first `length` bytes of text, which hold no zero byte.
int SplitPieces(const char* text, size_t length, tagBarResultEntry* entry)
{
    entry->pieceCount = 0;
    std::memset(entry->pieceBytes, 0, sizeof entry->pieceBytes);
    size_t start = 0;   // where the open piece begins in the text
    size_t stored = 0;  // bytes of the text area used
    int count = 0;
    // Each terminator takes the room of the '|' that ended its piece, so the pieces fill at most
    // length + 1 bytes: "|AB||C" gives "", "AB", "" and "C" at offsets 0, 1, 4 and 5.
    auto close = [&](size_t end) {
        if (count == BAR_MAX_PIECES)
            return;
        const size_t bytes = end - start;
        char* piece = entry->text + stored;
        std::memcpy(piece, text + start, bytes);
        piece[bytes] = '\0';
        entry->pieces[count++] = piece;
        stored += bytes + 1;
    };
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '|') {
            close(i);
            start = i + 1;
        }
    if (start < length)
        close(length);
    entry->pieceCount = count;
    return count;
}

} // namespace

int SplitResultText(const char* text, tagBarResultEntry* entry)
{
    if (!entry)
        return 0;
    return SplitPieces(text, text ? strnlen(text, kLongestText) : 0, entry);
}

int16_t PutSymbolText(int32_t code, std::string_view text, SymbolData kind, tagBarResultEntry* entry)
{
    if (kind == SymbolData::Text && text.find('\0') != std::string_view::npos) {
        if (code != BAR_PDF417)
            return BAR_ERR_CHARACTER;
        kind = SymbolData::Binary;
    }
    if (kind == SymbolData::Binary)
        BarPutBinaryPiece(entry, text.data(), int32_t(std::min<size_t>(text.size(), INT32_MAX)));
    else
        SplitPieces(text.data(), std::min(text.size(), kLongestText), entry);
    return 0;
}

int32_t BarPutBinaryPiece(tagBarResultEntry* entry, const void* bytes, int32_t count)
{
    if (!entry)
        return 0;
    // Null bytes or a count of 0 or less still leave one empty piece, where splitting an empty
    // text leaves none.
    const int32_t kept = count <= 0 || !bytes ? 0 : count < BAR_RESULT_TEXT ? count : BAR_RESULT_TEXT - 1;
    if (kept)
        std::memcpy(entry->text, bytes, static_cast<size_t>(kept));
    entry->text[kept] = '\0';
    std::memset(entry->pieceBytes, 0, sizeof entry->pieceBytes);
    entry->pieces[0] = entry->text;
    entry->pieceBytes[0] = kept;
    entry->pieceCount = 1;
    return kept;
}

const char* BarEntryPiece(const tagBarResultEntry& entry, int k, size_t most, size_t* length)
{
    if (k < 1 || k > BAR_MAX_PIECES || k > entry.pieceCount)
        return nullptr;
    const char* piece = entry.pieces[k - 1];
    const char* area = entry.text;
    // Compared as addresses: a piece of a faulty recognizer may point anywhere.
    const auto at = reinterpret_cast<uintptr_t>(piece);
    const auto first = reinterpret_cast<uintptr_t>(area);
    if (!piece || at < first || at >= first + BAR_RESULT_TEXT)
        return nullptr;
    const size_t room = first + BAR_RESULT_TEXT - at;
    // Bounded by the room left, so a piece without a terminator is not read past the area.
    const size_t n = strnlen(piece, most < room ? most : room);
    if (length)
        *length = n;
    return piece;
}
