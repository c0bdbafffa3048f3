#pragma once
// The mask of two rectangles as the link tables keep it.

#include <cstdint>

#include <hh/geometry16.h>
#include <korvat/restriction/irstr_delta.h>
#include <korvat/restriction/link_check.h>
#include <korvat/restriction/link_mask.h>

namespace korvat {

enum class LinkCheck { Soft, Strict };

// The relations that hold from a to b: the complement, over all 32 bits, of
// the check asked for every bit. Bits 12-15 and 28-31 are therefore always
// set (0xF000F000), as automatic links have always stored them; mask with
// LINK_RELATIONS for the relations alone.
inline uint32_t LinkMaskOf(const tagRect16& a, const tagRect16& b, const IRstrDelta& da, const IRstrDelta& db,
                           LinkCheck check)
{
    const uint32_t failed = check == LinkCheck::Strict ? KorvatCheckLinkStrict(a, b, da, db, LINK_ASK_ALL)
                                                       : KorvatCheckLinkSoft(a, b, da, db, LINK_ASK_ALL);
    return ~failed;
}

} // namespace korvat
