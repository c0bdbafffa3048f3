#include "voc_key.h"

namespace {

// The key ends at the word's end or at its first "##".
inline bool KeyEndsAt(const char* word)
{
    return word[0] == '\0' || (word[0] == '#' && word[1] == '#');
}

} // namespace

// One pass up to the first difference. Comparing the keys themselves keeps
// the order a strict weak order for every pair of words, which sorting and
// bisection rely on: comparing the words over the longer key's length would
// weigh the shorter word's "##" against the other's characters, and "ab",
// "ab c" and "ab##x" would then form a cycle.
int VocKeyCompare(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const bool endA = KeyEndsAt(a);
        const bool endB = KeyEndsAt(b);
        if (endA || endB)
            return endA == endB ? 0 : (endA ? -1 : 1);
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
    }
}
