#include "aztec/aztec_check.h"

#include <vector>

namespace {

// Multiplication in GF(2^bits) by shifts: the fields are small and the
// words few, so no tables are kept.
uint32_t Multiply(uint32_t a, uint32_t b, int bits, uint32_t polynomial)
{
    uint32_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        b >>= 1;
        a <<= 1;
        if (a >> bits)
            a ^= polynomial;
    }
    return product;
}

} // namespace

int AztecFieldPolynomial(int bits)
{
    switch (bits) {
    case 4: return 0x13;
    case 6: return 0x43;
    case 8: return 0x12d;
    case 10: return 0x409;
    case 12: return 0x1069;
    default: return 0;
    }
}

bool AztecWordsCheck(const uint16_t* words, int count, int checkCount, int bits)
{
    const uint32_t polynomial = static_cast<uint32_t>(AztecFieldPolynomial(bits));
    if (!polynomial || checkCount < 1 || checkCount >= count)
        return false;
    for (int i = 0; i < count; ++i)
        if (words[i] >> bits)
            return false;
    uint32_t root = 1;
    for (int j = 1; j <= checkCount; ++j) {
        root = Multiply(root, 2, bits, polynomial);
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = Multiply(value, root, bits, polynomial) ^ words[i];
        if (value != 0)
            return false;
    }
    return true;
}
