#include "korvat/irstr.h"

#include <array>
#include <cstdint>

#include <hh/rect16.h>

#include "relations.h"

// Every operation works on an unpacked copy of the sixteen bounds, one range
// per quantity, and stores it back at the end. Arithmetic runs in 64 bits so
// that int arguments at their extremes cannot overflow; a bound is stored
// through Saturate16.

namespace {

using namespace korvat::restriction;

struct Range {
    int32_t lo;
    int32_t hi;
};

using Ranges = std::array<Range, kQuantityCount>;
using Values = std::array<int32_t, kQuantityCount>;

Ranges Unpack(const IRstr& r)
{
    Ranges q{};
    q[kL] = {r.lo.left, r.hi.left};
    q[kT] = {r.lo.top, r.hi.top};
    q[kR] = {r.lo.right, r.hi.right};
    q[kB] = {r.lo.bottom, r.hi.bottom};
    q[kX] = {r.centerLo.x, r.centerHi.x};
    q[kY] = {r.centerLo.y, r.centerHi.y};
    q[kW] = {r.sizeLo.x, r.sizeHi.x};
    q[kH] = {r.sizeLo.y, r.sizeHi.y};
    return q;
}

// The ranges only ever hold values that came through Saturate16.
int16_t Bound(int32_t v)
{
    return static_cast<int16_t>(v);
}

void Pack(const Ranges& q, IRstr& r)
{
    r.lo = {Bound(q[kL].lo), Bound(q[kT].lo), Bound(q[kR].lo), Bound(q[kB].lo)};
    r.hi = {Bound(q[kL].hi), Bound(q[kT].hi), Bound(q[kR].hi), Bound(q[kB].hi)};
    r.centerLo = {Bound(q[kX].lo), Bound(q[kY].lo)};
    r.centerHi = {Bound(q[kX].hi), Bound(q[kY].hi)};
    r.sizeLo = {Bound(q[kW].lo), Bound(q[kH].lo)};
    r.sizeHi = {Bound(q[kW].hi), Bound(q[kH].hi)};
}

// A rectangle's quantities as a restriction holds them: the width and height
// in 16 bits, so that a rectangle always passes the restriction made from it.
Values ValuesOf(const tagRect16& r)
{
    tagPoint16 size{};
    Point16Set(size, Rect16Width(r), Rect16Height(r));
    Values v{};
    for (int q = 0; q < kW; ++q)
        v[q] = ValueOf(r, static_cast<Quantity>(q));
    v[kW] = size.x;
    v[kH] = size.y;
    return v;
}

void Raise(int32_t& lo, int64_t v)
{
    if (lo < v)
        lo = Saturate16(v);
}

void Lower(int32_t& hi, int64_t v)
{
    if (hi > v)
        hi = Saturate16(v);
}

void TightenCentre(Ranges& q)
{
    Raise(q[kX].lo, (q[kL].lo + q[kR].lo) >> 1);
    Lower(q[kX].hi, (q[kL].hi + q[kR].hi) >> 1);
    Raise(q[kY].lo, (q[kT].lo + q[kB].lo) >> 1);
    Lower(q[kY].hi, (q[kT].hi + q[kB].hi) >> 1);
}

void TightenSize(Ranges& q)
{
    Raise(q[kW].lo, int64_t{q[kR].lo} - q[kL].hi + 1);
    Lower(q[kW].hi, int64_t{q[kR].hi} - q[kL].lo + 1);
    Raise(q[kH].lo, int64_t{q[kB].lo} - q[kT].hi + 1);
    Lower(q[kH].hi, int64_t{q[kB].hi} - q[kT].lo + 1);
}

void TightenCentreAndSize(Ranges& q)
{
    TightenCentre(q);
    TightenSize(q);
}

// Each upper bound may fall short of the lower bounds by tol.
bool NotBelow(int32_t hi, int tol, int32_t lo)
{
    return int64_t{hi} + tol >= lo;
}

bool EdgesGood(const Ranges& q, Quantity nearEdge, Quantity farEdge, int tol)
{
    return NotBelow(q[nearEdge].hi, tol, q[nearEdge].lo) && NotBelow(q[farEdge].hi, tol, q[farEdge].lo)
        && NotBelow(q[farEdge].hi, tol, q[nearEdge].lo);
}

// One side of a squeeze: the extent w along the edges near..far.
void Squeeze(Ranges& q, Quantity extent, Quantity nearEdge, Quantity farEdge, int w)
{
    Lower(q[extent].hi, w);
    Raise(q[nearEdge].lo, int64_t{q[farEdge].lo} - w);
    Lower(q[farEdge].hi, int64_t{q[nearEdge].hi} + w);
    TightenCentreAndSize(q);
}

} // namespace

IRstr::IRstr(const tagRect16& r)
{
    Set(r);
}

IRstr::IRstr(const IRstr& r, const IRstrDelta& d)
{
    Set(r, d);
}

void IRstr::Set(const tagRect16& r)
{
    const Values v = ValuesOf(r);
    Ranges q{};
    q[kL] = q[kR] = q[kX] = {r.left, r.right};
    q[kT] = q[kB] = q[kY] = {r.top, r.bottom};
    q[kW] = {0, v[kW]};
    q[kH] = {0, v[kH]};
    Pack(q, *this);
}

void IRstr::Set(const IRstr& r, const IRstrDelta& d)
{
    Ranges q = Unpack(r);
    for (int i = 0; i < kQuantityCount; ++i) {
        const int32_t tol = ToleranceOf(d, static_cast<Quantity>(i));
        q[i] = {Saturate16(q[i].lo - tol), Saturate16(q[i].hi + tol)};
    }
    Pack(q, *this);
}

int IRstr::Check(const tagRect16& r, int tol) const
{
    const Ranges q = Unpack(*this);
    const Values v = ValuesOf(r);
    for (int i = 0; i < kQuantityCount; ++i) {
        if (v[i] < int64_t{q[i].lo} - tol || v[i] > int64_t{q[i].hi} + tol)
            return 0;
    }
    return 1;
}

int IRstr::LRGood(int tol) const
{
    return EdgesGood(Unpack(*this), kL, kR, tol) ? 1 : 0;
}

int IRstr::TBGood(int tol) const
{
    return EdgesGood(Unpack(*this), kT, kB, tol) ? 1 : 0;
}

int IRstr::XYGood(int tol) const
{
    const Ranges q = Unpack(*this);
    return NotBelow(q[kX].hi, tol, q[kX].lo) && NotBelow(q[kY].hi, tol, q[kY].lo) ? 1 : 0;
}

int IRstr::Good(int tol) const
{
    return LRGood(tol) && TBGood(tol) && XYGood(tol) ? 1 : 0;
}

int IRstr::operator!() const
{
    return Good();
}

void IRstr::Update(const tagRect16& r, uint32_t mask)
{
    UpdateLL(r, mask, 0);
}

void IRstr::Update(const IRstr& r, uint32_t mask)
{
    // Both copies are taken first, so r may be *this.
    Ranges q = Unpack(*this);
    const Ranges other = Unpack(r);
    for (const Relation& rel : kRelations) {
        if (mask & rel.gr)
            Raise(q[rel.a].lo, other[rel.b].lo);
        if (mask & rel.le)
            Lower(q[rel.a].hi, other[rel.b].hi);
    }
    TightenCentreAndSize(q);
    Pack(q, *this);
}

void IRstr::UpdateLL(const tagRect16& r, uint32_t mask, int gap)
{
    Ranges q = Unpack(*this);
    const Values v = ValuesOf(r);
    for (const Relation& rel : kRelations) {
        const bool equal = (mask & rel.le) && (mask & rel.gr);
        const int64_t g = equal ? 0 : gap;
        if (mask & rel.gr)
            Raise(q[rel.a].lo, v[rel.b] + (rel.pairing == Pairing::FarNear ? 0 : g));
        if (mask & rel.le)
            Lower(q[rel.a].hi, v[rel.b] - (rel.pairing == Pairing::NearFar ? 0 : g));
    }
    TightenCentreAndSize(q);
    Pack(q, *this);
}

void IRstr::SqueezeWidth(int w)
{
    Ranges q = Unpack(*this);
    Squeeze(q, kW, kL, kR, w);
    Pack(q, *this);
}

void IRstr::SqueezeHeight(int h)
{
    Ranges q = Unpack(*this);
    Squeeze(q, kH, kT, kB, h);
    Pack(q, *this);
}

void IRstr::UpdateC()
{
    Ranges q = Unpack(*this);
    TightenCentre(q);
    Pack(q, *this);
}

void IRstr::UpdateHW()
{
    Ranges q = Unpack(*this);
    TightenSize(q);
    Pack(q, *this);
}
