#include <cstdint>

#include <hh/assertion.h>

#include "korvat/restriction/link_check.h"
#include "relations.h"

char* KorvatPrintLink(uint32_t mask, char* buf)
{
    if (!HH_CHECK(buf))
        return nullptr;
    char* end = buf;
    for (const korvat::restriction::Relation& rel : korvat::restriction::kRelations) {
        const bool gr = (mask & rel.gr) != 0;
        const bool le = (mask & rel.le) != 0;
        if (!gr && !le)
            continue;
        const char* state = gr && le ? "EQ" : gr ? "GR" : "LE";
        *end++ = ' ';
        *end++ = rel.name[0];
        *end++ = rel.name[1];
        *end++ = '_';
        *end++ = state[0];
        *end++ = state[1];
    }
    *end++ = ' ';
    *end = '\0';
    return buf;
}
