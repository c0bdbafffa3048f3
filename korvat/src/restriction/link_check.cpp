#include "korvat/restriction/link_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <hh/assertion.h>

#include "relations.h"

// Values and tolerances are at most 17 bits wide (a width reaches 65536), so
// every sum and difference below fits in 32 bits.

namespace {

using namespace korvat::restriction;

struct Sides {
    int32_t a;  // A's value
    int32_t b;  // B's value
    int32_t ta; // A's tolerance
    int32_t tb; // B's tolerance
};

Sides SidesOf(const Relation& rel, const tagRect16& a, const tagRect16& b, const IRstrDelta& da,
              const IRstrDelta& db)
{
    return {ValueOf(a, rel.a), ValueOf(b, rel.b), ToleranceOf(da, rel.a), ToleranceOf(db, rel.b)};
}

uint32_t SoftFailures(const Relation& rel, const Sides& s, uint32_t lnk)
{
    uint32_t res = 0;
    if ((lnk & rel.gr) && s.a + s.ta < s.b - s.tb)
        res |= rel.gr;
    if ((lnk & rel.le) && s.b + s.tb < s.a - s.ta)
        res |= rel.le;
    return res;
}

uint32_t StrictFailures(const Relation& rel, const Sides& s, uint32_t lnk)
{
    const int32_t t = std::min(s.ta, s.tb);
    const int32_t x = s.a - s.b;
    const bool askGr = (lnk & rel.gr) != 0;
    const bool askLe = (lnk & rel.le) != 0;
    if (askGr && askLe) {
        // Equal values are neither above nor below, even when a negative
        // tolerance makes them fail |x| <= t.
        if (std::abs(x) <= t || x == 0)
            return 0;
        return x > 0 ? rel.le : rel.gr;
    }
    if (askGr) {
        const int32_t least = rel.pairing == Pairing::FarNear ? -t : t;
        return x < least ? rel.gr : 0;
    }
    if (askLe) {
        const int32_t most = rel.pairing == Pairing::Like ? -t : t;
        return x > most ? rel.le : 0;
    }
    return 0;
}

template <typename Failures>
uint32_t CheckLink(const tagRect16& a, const tagRect16& b, const IRstrDelta& da, const IRstrDelta& db, uint32_t lnk,
                   Failures failures)
{
    uint32_t res = 0;
    for (const Relation& rel : kRelations) {
        if (lnk & (rel.le | rel.gr))
            res |= failures(rel, SidesOf(rel, a, b, da, db), lnk);
    }
    static_cast<void>(HH_CHECK((lnk | res) == lnk));
    return res;
}

} // namespace

uint32_t KorvatCheckLinkSoft(const tagRect16& a, const tagRect16& b, const IRstrDelta& da, const IRstrDelta& db,
                             uint32_t mask)
{
    return CheckLink(a, b, da, db, mask, SoftFailures);
}

uint32_t KorvatCheckLinkStrict(const tagRect16& a, const tagRect16& b, const IRstrDelta& da, const IRstrDelta& db,
                               uint32_t mask)
{
    return CheckLink(a, b, da, db, mask, StrictFailures);
}
