/*
 * Turns the eight bar and space widths of a codeword into a 15-bit pattern, and lays out a table
 * in which that pattern leads straight to the codeword. The builder passes the digits of each
 * known pattern through WidthsToPattern, so a later lookup through the same function lands on the
 * same entry.
 */
#include "pdf417/pdf417_look_table.h"

#include "pdf417/pdf417_tables.h"

#include <cstddef>

int WidthsToPattern(const int widths[8])
{
    int sum = 0;
    for (int e = 0; e < 8; ++e) {
        if (widths[e] < 1 || widths[e] > 6)
            return -1;
        sum += widths[e];
    }
    if (sum != 17)
        return -1;
    // Module 1 is always a bar and carries no bit; module 2 is bit 14.
    int bits = 0, bit = 15;
    // The eighth element is a space of at least one module, so bit falls below 0 only where no
    // shift is made.
    for (int e = 0; e < 8; ++e)
        for (int m = 0; m < widths[e]; ++m, --bit)
            if (e % 2 == 0 && bit < 15)
                bits |= 1 << bit;
    return bits;
}

std::vector<unsigned char> BuildLookTable()
{
    std::vector<unsigned char> bytes(size_t(kLookTableBytes), 0);
    for (int c = 0; c < 3; ++c)
        for (int cw = 0; cw < 929; ++cw) {
            const char* digits = BarSpacePattern(cw, c);
            int widths[8];
            for (int e = 0; e < 8; ++e)
                widths[e] = digits[e] - '0';
            const int pattern = WidthsToPattern(widths);
            const size_t at = (size_t(c) * 32768 + size_t(pattern)) * 8;
            bytes[at] = uint8_t((cw + 1) & 0xFF);
            bytes[at + 1] = uint8_t((cw + 1) >> 8);
        }
    return bytes;
}
