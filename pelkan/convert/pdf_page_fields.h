#pragma once
// The order in which a page builds its fields: the first field of each
// group under the group's number, every other field (ungrouped, or a later
// member of a group) under a counter that starts at 9999, in ascending key
// order. Text fields come before marks, each in the form's order.

#include <korvat/korvat.h>

#include <map>

struct tagKorvatAtom;

inline constexpr int kFirstUngroupedKey = 9999;

// The form's text-field and mark atoms that are not deleted, by key. A
// counter value that a group number already holds is passed over, so no
// field is lost to a group numbered 9999 or above.
std::map<int, const tagKorvatAtom*> FieldsInGroupOrder(KorvatHandle form);
