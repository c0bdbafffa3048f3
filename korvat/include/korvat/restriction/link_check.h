#pragma once
// Checks of the relation mask between two rectangles A and B, each side with
// its own tolerances, and the mask written as text.
//
// Both checks look only at the asked bits and return those whose relation
// FAILS; an asked bit that is not returned holds. The complement over the
// asked bits is thus the mask of relations that hold. They keep no state.

#include <cstddef>
#include <cstdint>

#include <hh/geometry16.h>
#include <korvat/restriction/irstr_delta.h>
#include <korvat/restriction/link_mask.h>
#include <korvat_export.h>

// Lets the two tolerances add up: a relation holds when it does after each
// value has moved by up to its own tolerance (GR holds when a >= b - (ta + tb),
// LE when a <= b + (ta + tb), EQ when |a - b| <= ta + tb).
KORVAT_EXPORT uint32_t KorvatCheckLinkSoft(const tagRect16& a, const tagRect16& b, const IRstrDelta& da,
                                           const IRstrDelta& db, uint32_t mask);

// Allows only the smaller tolerance t. EQ holds when |a - b| <= t. A single
// GR or LE between like quantities demands a margin of t (a >= b + t,
// a <= b - t); LR_LE and TB_LE, and both single bits of RL and BT, accept an
// overlap of up to t.
KORVAT_EXPORT uint32_t KorvatCheckLinkStrict(const tagRect16& a, const tagRect16& b, const IRstrDelta& da,
                                             const IRstrDelta& db, uint32_t mask);

// Room KorvatPrintLink needs: twelve names of six characters, the closing
// blank and the terminating zero.
inline constexpr std::size_t KORVAT_LINK_TEXT_SIZE = 74;

// Writes the relations of mask as " LL_EQ LR_LE ... " in the order LL, LR,
// RL, RR, TT, TB, BT, BB, XX, YY, HH, WW, each a blank and its name, then one
// closing blank (mask 0 gives " "). buf holds KORVAT_LINK_TEXT_SIZE bytes.
// Returns buf; a null buf is reported and gives null.
KORVAT_EXPORT char* KorvatPrintLink(uint32_t mask, char* buf);
