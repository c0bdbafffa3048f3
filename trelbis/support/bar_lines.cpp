/*
 * Reads CR LF lines through one process-wide buffer and builds the section and data-line searches
 * on them. NextByte refills the buffer and BarReadLine assembles lines from it. BarFindSection
 * rewinds and stops just behind the header, so BarNextDataLine then goes on with that section's
 * lines. The file's own position runs ahead of the lines returned, because whole chunks are read.
 */
#include "support/bar_lines.h"

#include "support/bar_memory.h"

#include <cstring>

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;

// The reader's state: count and position are -1 while no buffer is held.
struct LineReader {
    char* buffer = nullptr;
    int count = -1;
    int position = -1;
};

LineReader gReader;

void ResetReader()
{
    BarFree(gReader.buffer);
    gReader = LineReader{};
}

// The next byte of the file, or -1 at its end (the reader is then reset).
int NextByte(BarFile* file)
{
    // The starting position of -1 forces the first fill; later a fill is due when position reaches
    // count.
    if (gReader.position < 0 || gReader.position >= gReader.count) {
        if (!gReader.buffer)
            gReader.buffer = static_cast<char*>(BarMalloc(kBarLineChunk));
        const int got = gReader.buffer ? BarFileRead(gReader.buffer, 1, kBarLineChunk, file) : 0;
        if (got <= 0) {
            ResetReader();
            return -1;
        }
        gReader.count = got;
        gReader.position = 0;
    }
    // Read as unsigned, so that a byte of 0xFF gives 255 and is not taken for the end.
    return static_cast<unsigned char>(gReader.buffer[gReader.position++]);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

int BarReadLine(char* buffer, int size, BarFile* file)
{
    if (!file) {
        ResetReader();
        return 0;
    }
    if (!buffer || size < 1)
        return -2;
    int length = 0;
    bool carriageReturn = false; // a CR waits to see whether an LF follows
    auto store = [&](char c) {
        // One place stays free for the terminator: with size 5, four characters fit and the fifth
        // ends the line as too long.
        if (length >= size - 1) {
            buffer[size - 1] = '\0';
            return false;
        }
        buffer[length++] = c;
        return true;
    };
    for (;;) {
        const int c = NextByte(file);
        if (c <= 0) {
            buffer[length] = '\0';
            return -1;
        }
        if (carriageReturn) {
            // The CR was held back and not stored, so a line of exactly size - 1 characters still
            // fits.
            if (c == kLf) {
                buffer[length] = '\0';
                return length;
            }
            // The CR was ordinary text. It is stored late, and the current byte is then examined
            // afresh: CR CR LF gives a line holding one CR.
            carriageReturn = false;
            if (!store(kCr))
                return -2;
        }
        if (c == kCr)
            carriageReturn = true;
        else if (!store(static_cast<char>(c)))
            return -2;
    }
}

const char* BarNextToken(const char* text, char* token, int size)
{
    if (!text || !token || size < 1) {
        if (token && size >= 1)
            token[0] = '\0';
        return text;
    }
    const char* start = text;
    while (IsBlank(*start))
        ++start;
    const char* end = start;
    // A CR without an LF behind it belongs to the token.
    while (*end && !IsBlank(*end) && !(end[0] == kCr && end[1] == kLf))
        ++end;
    const long length = end - start;
    // With size 49 the longest token accepted has 47 characters. The test for length > 0 lets an
    // empty token through when size is 1.
    if (length >= size - 1 && length > 0) {
        token[0] = '\0';
        return text;
    }
    std::memcpy(token, start, static_cast<size_t>(length));
    token[length] = '\0';
    return end;
}

int BarFindSection(BarFile* file, const char* name)
{
    constexpr int kLine = 249;
    constexpr int kToken = 49;
    if (!file || !name || BarFileSeek(file, 0, kBarFileBegin) != 0)
        return -1;
    // The seek moved only the file; without this reset, bytes buffered from the old position would
    // be delivered first.
    BarReadLine(nullptr, 0, nullptr);
    char line[kLine];
    char token[kToken];
    for (;;) {
        const int result = BarReadLine(line, kLine, file);
        if (result < 0)
            return result;
        if (line[0] != '[')
            continue;
        BarNextToken(line, token, kToken);
        // The token still has its brackets, so name must be given as "[NAME]". Text behind a blank
        // after the header does not matter.
        if (std::strcmp(token, name) == 0)
            return 1;
    }
}

int BarNextDataLine(char* buffer, int size, BarFile* file)
{
    for (;;) {
        const int result = BarReadLine(buffer, size, file);
        if (result < 0)
            return result;
        if (result == 0 || buffer[0] == ';' || IsBlank(buffer[0]))
            continue;
        // The header has been consumed by now, so a call after -4 goes on inside the next section.
        return buffer[0] == '[' ? -4 : 0;
    }
}
