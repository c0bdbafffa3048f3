#pragma once
// The twelve relations of the mask as data, so that the restriction's
// updates, the link checks and the printed names walk one table in one order.

#include <array>
#include <cstdint>

#include <hh/geometry16.h>
#include <hh/rect16.h>
#include <korvat/restriction/irstr_delta.h>
#include <korvat/restriction/link_mask.h>

namespace korvat::restriction {

// The quantities a relation compares; also the order of a restriction's
// ranges in the working copy its operations use.
enum Quantity : int { kL, kT, kR, kB, kX, kY, kW, kH, kQuantityCount };

// How a relation's single bits behave: between like quantities, or between
// opposite edges where A's edge is the near one (LR, TB) or the far one
// (RL, BT). Opposite edges may touch, so some of their bits take no margin.
enum class Pairing { Like, NearFar, FarNear };

struct Relation {
    char name[3];
    Quantity a; // quantity of the first rectangle
    Quantity b; // compared quantity of the second
    uint32_t le;
    uint32_t gr;
    Pairing pairing;
};

// In the order the names are printed.
inline constexpr std::array<Relation, 12> kRelations{{
    {"LL", kL, kL, LL_LE, LL_GR, Pairing::Like},
    {"LR", kL, kR, LR_LE, LR_GR, Pairing::NearFar},
    {"RL", kR, kL, RL_LE, RL_GR, Pairing::FarNear},
    {"RR", kR, kR, RR_LE, RR_GR, Pairing::Like},
    {"TT", kT, kT, TT_LE, TT_GR, Pairing::Like},
    {"TB", kT, kB, TB_LE, TB_GR, Pairing::NearFar},
    {"BT", kB, kT, BT_LE, BT_GR, Pairing::FarNear},
    {"BB", kB, kB, BB_LE, BB_GR, Pairing::Like},
    {"XX", kX, kX, XX_LE, XX_GR, Pairing::Like},
    {"YY", kY, kY, YY_LE, YY_GR, Pairing::Like},
    {"HH", kH, kH, HH_LE, HH_GR, Pairing::Like},
    {"WW", kW, kW, WW_LE, WW_GR, Pairing::Like},
}};

// A quantity of a rectangle; widths and heights are 32-bit.
inline int32_t ValueOf(const tagRect16& r, Quantity q)
{
    switch (q) {
    case kL: return r.left;
    case kT: return r.top;
    case kR: return r.right;
    case kB: return r.bottom;
    case kX: return Rect16Center(r).x;
    case kY: return Rect16Center(r).y;
    case kW: return Rect16Width(r);
    case kH: return Rect16Height(r);
    case kQuantityCount: break;
    }
    return 0;
}

// The tolerance a side of a check allows for one of its quantities.
inline int32_t ToleranceOf(const IRstrDelta& d, Quantity q)
{
    switch (q) {
    case kL: return d.edge.left;
    case kT: return d.edge.top;
    case kR: return d.edge.right;
    case kB: return d.edge.bottom;
    case kX: return d.center.x;
    case kY: return d.center.y;
    case kW: return d.size.x;
    case kH: return d.size.y;
    case kQuantityCount: break;
    }
    return 0;
}

} // namespace korvat::restriction
