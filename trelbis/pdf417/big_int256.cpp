/*
 * Does 256-bit arithmetic on 16-bit words, working from w[15] upwards and dropping what carries
 * out of w[0]. Signed products and quotients are worked out on magnitudes and negated at the end
 * where the signs differ. Divide and Modulo both go through DivideWithRemainder, which chooses
 * short division, an immediate answer or long division by the count of significant words. AddTo
 * and MultiplyBy compute a complete new value before Assign stores it, so an operand may be the
 * object itself.
 */
#include "pdf417/big_int256.h"

#include <algorithm>

void BigInt256::SetInt(int32_t v)
{
    // The sign fills the upper words: -2 gives 0xFFFF in w[0] to w[14] and 0xFFFE in w[15].
    const uint16_t fill = v < 0 ? 0xFFFF : 0;
    std::fill(w, w + kWords, fill);
    w[14] = uint16_t(uint32_t(v) >> 16);
    w[15] = uint16_t(uint32_t(v));
}

void BigInt256::SetUnsigned(uint32_t v)
{
    std::fill(w, w + kWords, uint16_t(0));
    w[14] = uint16_t(v >> 16);
    w[15] = uint16_t(v);
}

int32_t BigInt256::ToInt() const { return int32_t(uint32_t(w[14]) << 16 | w[15]); }

void BigInt256::Assign(const BigInt256& other)
{
    if (&other != this)
        std::copy(other.w, other.w + kWords, w);
}

BigInt256 BigInt256::Add(const BigInt256& other) const
{
    BigInt256 r;
    uint32_t carry = 0;
    for (int i = kWords - 1; i >= 0; --i) {
        const uint32_t sum = uint32_t(w[i]) + other.w[i] + carry;
        r.w[i] = uint16_t(sum);
        carry = sum >> 16;
    }
    return r;
}

void BigInt256::AddTo(const BigInt256& other) { Assign(Add(other)); }

BigInt256 BigInt256::Complement() const
{
    BigInt256 r;
    for (int i = 0; i < kWords; ++i)
        r.w[i] = uint16_t(~w[i]);
    return r;
}

// -2^255 has no positive counterpart and comes back unchanged; division still works, since it
// reads those bits as the unsigned 2^255.
BigInt256 BigInt256::Negate() const
{
    BigInt256 one;
    one.SetInt(1);
    return Complement().Add(one);
}

BigInt256 BigInt256::Multiply(const BigInt256& other) const
{
    const bool negative = IsNegative() != other.IsNegative();
    const BigInt256 a = IsNegative() ? Negate() : *this;
    const BigInt256 b = other.IsNegative() ? other.Negate() : other;
    BigInt256 p;
    for (int i = kWords - 1; i >= 0; --i) {
        if (b.w[i] == 0)
            continue;
        uint32_t carry = 0;
        // k is i + j - 15, the word this product belongs to; stopping at the top word gives the
        // wrap modulo 2^256.
        for (int j = kWords - 1, k = i; k >= 0; --j, --k) {
            // 65535 * 65535 + 65535 + 65535 is exactly 2^32 - 1, so t cannot overflow.
            const uint32_t t = uint32_t(a.w[j]) * b.w[i] + p.w[k] + carry;
            p.w[k] = uint16_t(t);
            carry = t >> 16;
        }
    }
    return negative ? p.Negate() : p;
}

void BigInt256::MultiplyBy(const BigInt256& other) { Assign(Multiply(other)); }

int BigInt256::CompareWords(const uint16_t* a, const uint16_t* b, int n)
{
    if (a == b)
        return 0;
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return 0;
}

int BigInt256::Compare(const BigInt256& other) const
{
    if (IsNegative() != other.IsNegative())
        return IsNegative() ? -1 : 1;
    // With equal signs, two's complement words compare as unsigned: -1 ends in 0xFFFF, above the
    // 0xFFFE of -2.
    return CompareWords(w, other.w, kWords);
}

BigInt256 BigInt256::Divide(const BigInt256& divisor) const { return DivideWithRemainder(divisor, nullptr, true); }

BigInt256 BigInt256::Modulo(const BigInt256& divisor) const
{
    BigInt256 rest;
    DivideWithRemainder(divisor, &rest, true);
    return rest;
}

namespace {

int Significant(const uint16_t* w)
{
    int n = BigInt256::kWords;
    while (n > 0 && w[BigInt256::kWords - n] == 0)
        --n;
    return n;
}

} // namespace

BigInt256 BigInt256::DivideWithRemainder(const BigInt256& divisor, BigInt256* remainder, bool isSigned) const
{
    const bool dividendNegative = isSigned && IsNegative();
    const bool divisorNegative = isSigned && divisor.IsNegative();
    const bool negative = dividendNegative != divisorNegative;
    // Copies, so remainder may be the dividend or the divisor itself.
    const BigInt256 u = dividendNegative ? Negate() : *this;
    const BigInt256 v = divisorNegative ? divisor.Negate() : divisor;
    auto withSign = [](const BigInt256& x, bool neg) { return neg ? x.Negate() : x; };
    const int m = Significant(u.w), n = Significant(v.w);
    BigInt256 q, r;

    if (n == 0) {
        if (remainder)
            remainder->Assign(u);
        return u;
    }
    // Long division reads vn[n - 2], so a one-word divisor needs its own path. rest stays below d,
    // which keeps each quotient digit within 16 bits. -7 / 2 gives 3 rest 1 here, then -3 and -1.
    if (n == 1) {
        const uint32_t d = v.w[kWords - 1];
        uint32_t rest = 0;
        for (int i = 0; i < kWords; ++i) {
            const uint32_t cur = rest << 16 | u.w[i];
            q.w[i] = uint16_t(cur / d);
            rest = cur % d;
        }
        r.SetUnsigned(rest);
        if (remainder)
            remainder->Assign(withSign(r, dividendNegative));
        return withSign(q, negative);
    }
    const int cmp = m == n ? CompareWords(u.w + kWords - m, v.w + kWords - n, n) : (m < n ? -1 : 1);
    if (cmp < 0) {
        if (remainder)
            remainder->Assign(withSign(u, dividendNegative));
        return q;
    }
    if (cmp == 0) {
        q.SetInt(negative ? -1 : 1);
        if (remainder)
            remainder->SetInt(0);
        return q;
    }

    // Long division in base 65536, least significant word first here.
    uint32_t un[kWords + 1] = {}, vn[kWords] = {};
    for (int i = 0; i < m; ++i)
        un[i] = u.w[kWords - 1 - i];
    for (int i = 0; i < n; ++i)
        vn[i] = v.w[kWords - 1 - i];
    // Scaling both numbers by d brings the divisor's top word to 0x8000 or more, which keeps the
    // digit guesses close: a top word of 1 gives d = 32768. The quotient is unaffected; the
    // remainder is scaled back below.
    const uint32_t d = 65536 / (vn[n - 1] + 1);
    if (d != 1) {
        uint32_t carry = 0;
        for (int i = 0; i < m; ++i) {
            const uint32_t t = un[i] * d + carry;
            un[i] = t & 0xFFFF;
            carry = t >> 16;
        }
        un[m] = carry;
        carry = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t t = vn[i] * d + carry;
            vn[i] = t & 0xFFFF;
            carry = t >> 16;
        }
    }
    uint32_t qn[kWords] = {};
    for (int j = m - n; j >= 0; --j) {
        const uint32_t top = un[j + n] << 16 | un[j + n - 1];
        uint32_t qhat = un[j + n] == vn[n - 1] ? 65535 : top / vn[n - 1];
        uint32_t rhat = top - qhat * vn[n - 1];
        // The guess can be too large; the next divisor word lowers it until it is at most one too
        // many. Once rhat reaches 65536 the test can no longer hold.
        while (rhat < 65536 && uint64_t(qhat) * vn[n - 2] > (uint64_t(rhat) << 16 | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
        }
        int64_t borrow = 0;
        uint32_t carry = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t p = qhat * vn[i] + carry;
            carry = p >> 16;
            const int64_t t = int64_t(un[i + j]) - (p & 0xFFFF) + borrow;
            un[i + j] = uint32_t(t) & 0xFFFF;
            borrow = t >> 16;
        }
        const int64_t t = int64_t(un[j + n]) - carry + borrow;
        un[j + n] = uint32_t(t) & 0xFFFF;
        // Negative means qhat was still one too large, so the divisor is added back once. The
        // final carry cancels the borrow and is dropped.
        if (t < 0) {
            --qhat;
            uint32_t c = 0;
            for (int i = 0; i < n; ++i) {
                const uint32_t s = un[i + j] + vn[i] + c;
                un[i + j] = s & 0xFFFF;
                c = s >> 16;
            }
            un[j + n] = (un[j + n] + c) & 0xFFFF;
        }
        qn[j] = qhat;
    }
    for (int i = 0; i < kWords; ++i)
        q.w[kWords - 1 - i] = uint16_t(qn[i]);
    if (remainder) {
        // un now holds the remainder times d, so this division comes out even.
        uint32_t rest = 0;
        for (int i = n - 1; i >= 0; --i) {
            const uint32_t cur = rest << 16 | un[i];
            r.w[kWords - 1 - i] = uint16_t(cur / d);
            rest = cur % d;
        }
        remainder->Assign(withSign(r, dividendNegative));
    }
    return withSign(q, negative);
}
