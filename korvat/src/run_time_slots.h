#pragma once
// Record fields that hold a token of the running program (a text field's
// current value, a picture's loaded image). A token means nothing outside
// the process that made it: reading a file clears them and writing one
// stores 0 in their place.

#include <cstdint>

#include <korvat/atom_records.h>

namespace korvat {

// The slot is read and set by value: the records are packed, and a
// reference to one of their members could be misaligned.
inline uint32_t RunTimeSlot(const tagKorvatText& record) { return record.valueToken; }
inline void SetRunTimeSlot(tagKorvatText& record, uint32_t token) { record.valueToken = token; }

inline uint32_t RunTimeSlot(const tagKorvatPict& record) { return record.imageToken; }
inline void SetRunTimeSlot(tagKorvatPict& record, uint32_t token) { record.imageToken = token; }

template <typename Record>
concept WithRunTimeSlot = requires(Record& record) { SetRunTimeSlot(record, RunTimeSlot(record)); };

template <WithRunTimeSlot Record>
bool HasRunTimeSlot(const Record& record)
{
    return RunTimeSlot(record) != 0;
}

template <WithRunTimeSlot Record>
void ClearRunTimeSlot(Record& record)
{
    SetRunTimeSlot(record, 0);
}

} // namespace korvat
