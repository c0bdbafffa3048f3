#pragma once
// Record fields that hold a token of the running program (a text field's
// current value, a picture's loaded image). A token means nothing outside
// the process that made it: reading a file clears them and writing one
// stores 0 in their place.

#include <korvat/atom_records.h>

namespace korvat {

inline bool HasRunTimeSlot(const tagKorvatText& record) { return record.valueToken != 0; }
inline void ClearRunTimeSlot(tagKorvatText& record) { record.valueToken = 0; }

inline bool HasRunTimeSlot(const tagKorvatPict& record) { return record.imageToken != 0; }
inline void ClearRunTimeSlot(tagKorvatPict& record) { record.imageToken = 0; }

template <typename Record>
concept WithRunTimeSlot = requires(Record& record) { ClearRunTimeSlot(record); };

} // namespace korvat
