/*
 * Checks BigInt256 against worked values and against the compiler's 128-bit integers. The number
 * is sixteen 16-bit words in two's complement, word 0 the most significant. From and Low carry
 * values between the two types, and the random test compares results through them.
 */
#include "pdf417/big_int256.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Words 8 to 15 take the value and words 0 to 7 its sign, so -1 becomes sixteen times 0xFFFF.
BigInt256 From(i128 v)
{
    BigInt256 b;
    const uint16_t fill = v < 0 ? 0xFFFF : 0;
    for (int i = 0; i < 8; ++i)
        b.w[i] = fill;
    for (int i = 0; i < 8; ++i)
        b.w[15 - i] = uint16_t(u128(v) >> (16 * i));
    return b;
}

// The low 128 bits.
u128 Low(const BigInt256& b)
{
    u128 v = 0;
    for (int i = 8; i < 16; ++i)
        v = v << 16 | b.w[i];
    return v;
}

BigInt256 Int(int32_t v)
{
    BigInt256 b;
    b.SetInt(v);
    return b;
}

TEST(BigInt256, SignExtensionAndWrap)
{
    const BigInt256 minus = Int(-1);
    for (uint16_t word : minus.w)
        EXPECT_EQ(word, 65535);
    EXPECT_EQ(minus.ToInt(), -1);
    const BigInt256 zero = minus.Add(Int(1));
    for (uint16_t word : zero.w)
        EXPECT_EQ(word, 0);
    BigInt256 u;
    u.SetUnsigned(0xFFFFFFFFu);
    EXPECT_FALSE(u.IsNegative());
    // Word 13 lies just above the 32-bit value; a sign extension would have made it 0xFFFF.
    EXPECT_EQ(u.w[13], 0);
    EXPECT_EQ(u.ToInt(), -1);
    // 2^255 is the most negative value; doubling wraps to zero.
    BigInt256 top;
    top.w[0] = 0x8000;
    EXPECT_TRUE(top.IsNegative());
    EXPECT_EQ(top.Compare(Int(0)), -1);
    EXPECT_EQ(Low(top.Multiply(Int(2))), 0u);
    EXPECT_EQ(top.Multiply(Int(2)).w[0], 0);
    BigInt256 self = Int(5);
    self.Assign(self);
    EXPECT_EQ(self.ToInt(), 5);
    EXPECT_EQ(BigInt256::CompareWords(self.w, self.w, 16), 0);
}

TEST(BigInt256, SignedDivisionCases)
{
    // The quotient is cut towards zero and the remainder takes the dividend's sign: -7 = 2 * -3 +
    // -1, and 7 = -2 * -3 + 1.
    struct Case {
        int32_t a, b, q, r;
    } cases[] = {
        {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {7, 2, 3, 1},
        {1000, 1000, 1, 0}, {-1000, 1000, -1, 0}, {999, 1000, 0, 999}, {-999, 1000, 0, -999},
        {123456789, 256, 482253, 21}, {123456789, 10, 12345678, 9},
        {2000000000, 70000, 28571, 30000}, // a two-word divisor: long division
    };
    for (const Case& c : cases) {
        BigInt256 rest;
        EXPECT_EQ(Int(c.a).DivideWithRemainder(Int(c.b), &rest, true).ToInt(), c.q) << c.a << "/" << c.b;
        EXPECT_EQ(rest.ToInt(), c.r) << c.a << "%" << c.b;
        EXPECT_EQ(Int(c.a).Divide(Int(c.b)).ToInt(), c.q);
        EXPECT_EQ(Int(c.a).Modulo(Int(c.b)).ToInt(), c.r);
    }
    // A zero divisor gives the dividend's magnitude as both results.
    BigInt256 rest;
    EXPECT_EQ(Int(-9).DivideWithRemainder(Int(0), &rest, true).ToInt(), 9);
    EXPECT_EQ(rest.ToInt(), 9);
}

TEST(BigInt256, LargestNumericGroupHas45Digits)
{
    // Each round appends the base-900 digit 899, so fifteen rounds give the largest number that
    // fifteen codewords can hold.
    BigInt256 v = Int(0);
    for (int i = 0; i < 15; ++i) {
        v.MultiplyBy(Int(900));
        v.AddTo(Int(899));
    }
    std::string digits;
    // Digits come off from the lowest up, hence the insertion at the front.
    while (v.Compare(Int(0)) > 0) {
        digits.insert(digits.begin(), char('0' + v.Modulo(Int(10)).ToInt()));
        v = v.Divide(Int(10));
    }
    // 900^15 - 1
    EXPECT_EQ(digits.size(), 45u);
    EXPECT_EQ(digits, "205891132094648999999999999999999999999999999");
}

TEST(BigInt256, RandomAgainstInt128)
{
    // The fixed seed repeats the same numbers in each run, so a failing index can be reproduced.
    std::mt19937_64 random(128);
    auto draw = [&] {
        // 127-bit magnitudes of every length, either sign.
        const int bits = 1 + int(random() % 127);
        u128 m = (u128(random()) << 64 | random());
        m &= bits == 128 ? ~u128(0) : ((u128(1) << bits) - 1);
        // At most 127 bits are set, so the value is not negative here and its negation cannot
        // overflow.
        const i128 v = i128(m);
        return random() % 2 ? -v : v;
    };
    for (int i = 0; i < 20000; ++i) {
        const i128 a = draw(), b = draw();
        const BigInt256 A = From(a), B = From(b);
        // Added as unsigned because a signed 128-bit sum may overflow, which is undefined; the
        // unsigned one wraps as the low words do.
        ASSERT_EQ(Low(A.Add(B)), u128(a) + u128(b));
        // The product wraps beyond 128 bits; its low half must still agree.
        ASSERT_EQ(Low(A.Multiply(B)), u128(a) * u128(b));
        ASSERT_EQ(A.Compare(B), a < b ? -1 : a > b ? 1 : 0);
        if (b != 0) {
            BigInt256 rest;
            const BigInt256 q = A.DivideWithRemainder(B, &rest, true);
            ASSERT_EQ(Low(q), u128(a / b)) << i;
            ASSERT_EQ(Low(rest), u128(a % b)) << i;
            // Low drops the upper eight words, so the sign needs a check of its own.
            ASSERT_EQ(q.IsNegative(), a / b < 0);
        }
    }
}

} // namespace
