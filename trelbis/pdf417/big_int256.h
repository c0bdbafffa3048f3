#pragma once
// A signed 256-bit integer in two's complement, sixteen 16-bit words with
// the most significant first, wrapping modulo 2^256. The PDF417 decoder
// turns groups of base-900 codewords into bytes and digits with it.

#include <cstdint>

class BigInt256 {
public:
    static constexpr int kWords = 16;
    uint16_t w[kWords] = {}; // w[0] is the top word; its top bit the sign

    void SetInt(int32_t v);
    void SetUnsigned(uint32_t v);
    int32_t ToInt() const;
    void Assign(const BigInt256& other);

    BigInt256 Add(const BigInt256& other) const;
    void AddTo(const BigInt256& other);
    BigInt256 Multiply(const BigInt256& other) const;
    void MultiplyBy(const BigInt256& other);
    BigInt256 Divide(const BigInt256& divisor) const;
    BigInt256 Modulo(const BigInt256& divisor) const;
    // The quotient; the remainder (sign of the dividend) when asked. A zero
    // divisor gives the dividend's magnitude as both.
    BigInt256 DivideWithRemainder(const BigInt256& divisor, BigInt256* remainder, bool isSigned) const;

    int Compare(const BigInt256& other) const;
    bool GreaterOrEqual(const BigInt256& other) const { return Compare(other) >= 0; }
    static int CompareWords(const uint16_t* a, const uint16_t* b, int n);
    bool IsNegative() const { return (w[0] & 0x8000) != 0; }
    BigInt256 Complement() const;
    BigInt256 Negate() const;
};
