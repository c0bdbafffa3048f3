#pragma once
// IRatio: the integer fraction Num / Denom, a scale factor. It is never
// reduced, and its products are 32-bit with wrap-around, so keep the terms
// small. The free operators scale IPoints and IRects by a fraction, each
// coordinate rounded with RoundDiv.

#include <cstdint>

#include "grulen/geometry/point.h"
#include "grulen/geometry/rect.h"
#include "grulen_export.h"

class GRULEN_EXPORT IRatio {
public:
    int32_t Num;
    int32_t Denom;

    IRatio(); // 1 / 1
    // A zero term is reported ("_n != 0", "_d != 0") and kept.
    IRatio(int32_t n, int32_t d);
    // The larger of the factors that scale in's width and height to out's.
    // An in with no width or height is reported ("in.width() > 0",
    // "in.height() > 0").
    IRatio(const IRect& out, const IRect& in);

    void Set(short n, short d);          // no checks
    void Normalize(int32_t n, int32_t d); // sets the terms as given

    // A term that cancels is simply exchanged (2/3 * 3/2 is 3/3); otherwise
    // the terms are multiplied.
    IRatio& operator*=(const IRatio& r);
    IRatio& operator/=(const IRatio& r);
    IRatio operator*(const IRatio& r) const;
    IRatio operator/(const IRatio& r) const;
    // Plus and minus build their result with the checking constructor, so a
    // zero difference is reported; the compound forms do not check.
    IRatio operator+(const IRatio& r) const;
    IRatio operator-(const IRatio& r) const;
    IRatio& operator+=(const IRatio& r);
    IRatio& operator-=(const IRatio& r);

    // Cross-multiplied; the order turns when exactly one denominator is
    // positive.
    int operator==(const IRatio& r) const;
    int operator!=(const IRatio& r) const;
    int operator>(const IRatio& r) const;
    int operator<(const IRatio& r) const;
    int operator>=(const IRatio& r) const;
    int operator<=(const IRatio& r) const;

    // RoundDiv(Num, Denom); 0 when Denom is 0. Explicit, so that a fraction
    // is never taken for a short factor of the point and rectangle operators.
    explicit operator int32_t() const;
};

// Each coordinate v becomes RoundDiv(v * Num, Denom) (times) or
// RoundDiv(v * Denom, Num) (divided by). A zero divisor is reported
// ("r.Denom != 0", "r.Num != 0") and gives 0.
GRULEN_EXPORT IPoint& operator*=(IPoint& p, const IRatio& r);
GRULEN_EXPORT IPoint& operator/=(IPoint& p, const IRatio& r);
GRULEN_EXPORT IRect& operator*=(IRect& rect, const IRatio& r);
GRULEN_EXPORT IRect& operator/=(IRect& rect, const IRatio& r);
