#pragma once
// Where an atom's rectangle may lie: a closed range for each edge, for the
// centre and for the width and height. Every atom head carries one, and the
// form file stores it as sixteen signed 16-bit values in the order of the
// members below, so the layout never changes.
//
// Nothing keeps a restriction consistent: the updates may leave some upper
// bound below its lower bound, and the caller asks Good() or Check(). A bound
// that an operation would move past the 16-bit range stops at the range's end
// (never wraps round to the other end), so a raise never lowers and a lower
// never raises.

#include <cstddef>
#include <cstdint>

#include <hh/geometry16.h>
#include <korvat/restriction/irstr_delta.h>
#include <korvat_export.h>

#pragma pack(push, 1)
class KORVAT_EXPORT IRstr {
public:
    tagRect16 lo;        // lowest left, top, right and bottom
    tagRect16 hi;        // highest left, top, right and bottom
    tagPoint16 centerLo; // lowest centre x and y
    tagPoint16 centerHi; // highest centre x and y
    tagPoint16 sizeLo;   // smallest width (x) and height (y)
    tagPoint16 sizeHi;   // largest width (x) and height (y)

    // Leaves the values unset: holders fill them from the form file or Set().
    IRstr() = default;
    explicit IRstr(const tagRect16& r);
    IRstr(const IRstr& r, const IRstrDelta& d);
    IRstr(const IRstr&) = default;
    IRstr& operator=(const IRstr&) = default;

    // The loosest restriction inside r: each edge and the centre anywhere in
    // r, width and height from 0 to r's own.
    void Set(const tagRect16& r);
    // r with every range widened by its tolerance in d; r may be *this.
    void Set(const IRstr& r, const IRstrDelta& d);

    // 1 when r's edges, centre, width and height all lie within their ranges,
    // each range widened by tol on both sides.
    int Check(const tagRect16& r, int tol = 0) const;

    // Consistency, each upper bound allowed to fall short by tol: the left and
    // right edges (also right not below left), the top and bottom edges, the
    // centre. Good() is all three; the size ranges take part in none.
    int LRGood(int tol = 0) const;
    int TBGood(int tol = 0) const;
    int XYGood(int tol = 0) const;
    int Good(int tol = 0) const;
    // Kept as the form model has always had it: the same as Good(), NOT its
    // negation. Prefer Good() in new code.
    int operator!() const;

    // Tightens the ranges so that this restriction's object (A) can stand to
    // r (B) as the relation mask says: a GR bit raises A's lower bound to B's
    // value, an LE bit lowers A's upper bound to it. Then UpdateC and UpdateHW.
    void Update(const tagRect16& r, uint32_t mask);
    // The same against r's ranges: GR raises to r's lower bound, LE lowers to
    // r's upper bound.
    void Update(const IRstr& r, uint32_t mask);
    // As Update with a rectangle, keeping `gap` between the quantities of a
    // relation that is not EQ in mask. LR_LE, RL_GR, TB_LE and BT_GR, which
    // hold for rectangles that overlap or touch, take no gap.
    void UpdateLL(const tagRect16& r, uint32_t mask, int gap);

    // Lets the width be at most w: the edges may lie at most w apart (w, not
    // w - 1, as the form model always had it). Then UpdateC and UpdateHW.
    void SqueezeWidth(int w);
    void SqueezeHeight(int h);

    // Tighten the centre and the size ranges to what the edge ranges allow.
    void UpdateC();
    void UpdateHW();
};
#pragma pack(pop)

static_assert(sizeof(IRstr) == 32);
static_assert(offsetof(IRstr, lo) == 0);
static_assert(offsetof(IRstr, hi) == 8);
static_assert(offsetof(IRstr, centerLo) == 16);
static_assert(offsetof(IRstr, centerHi) == 20);
static_assert(offsetof(IRstr, sizeLo) == 24);
static_assert(offsetof(IRstr, sizeHi) == 28);
