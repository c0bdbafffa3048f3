#pragma once
// What the narrow/wide readers share: the bit pattern of a run of elements
// and the lookup of a character, and a bounded text being built.

#include <cstdint>

#include "linear/linear_readers.h"
#include "linear/linear_tables.h"

// Bits of `count` elements from widths[first], every `step`-th, first
// element most significant; a bit is 1 for a width above the threshold.
int32_t WidePattern(const int32_t* widths, int32_t first, int32_t count, int32_t step, int32_t threshold);

// The character of a pattern, or 0 when the table has none.
char LookupSymbol(const LinearSymbol* table, int size, int32_t pattern);

// The threshold over the first 2n - 1 widths with the reader's period.
bool ReaderThreshold(const int32_t* widths, int32_t n, int32_t* threshold);

// A text built in a reader's buffer, always terminated; characters past
// its size are refused.
class LinearText {
public:
    explicit LinearText(char* buffer) : buffer_(buffer) { buffer_[0] = 0; }
    bool Add(char c);
    bool Add(const char* text);
    int32_t Length() const { return length_; }
    char* Data() const { return buffer_; }
    // Empties the text and answers 0, the readers' failure.
    int Fail()
    {
        buffer_[0] = 0;
        length_ = 0;
        return 0;
    }

private:
    char* buffer_;
    int32_t length_ = 0;
};
