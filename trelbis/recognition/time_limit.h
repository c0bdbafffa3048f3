#pragma once
// The recognition time of one page. Recognizers have tunable parameters and
// hostile pages can make them work long, so a page may be given a limit
// ([LIMITS] PageTimeLimitMs of the parameter file; 0, the default, means
// none, so that results never depend on the machine's speed). The time is
// summed over the page's fields from BAR_PageStart on.
//
// Every built-in stage asks BarTimeLimitReached at the head of its loops and,
// when it is reached, frees what it holds and returns; the field then fails
// with BAR_ERR_TIME_LIMIT, whatever the stage returned. The outside
// recognizer is given the time left (BarTimeLeftMs) and keeps it itself.

#include <cstdint>

// Starts a page: nothing spent yet; limitMs 0 is no limit.
void BarPageClockStart(int32_t limitMs);

// Brackets one field's recognition. BarFieldClockStop adds the field's time
// to the page's.
void BarFieldClockStart();
void BarFieldClockStop();

// True when the page's time, this field's so far included, has reached the
// limit. The answer is kept for the field: once true it stays true until the
// next BarFieldClockStart.
bool BarTimeLimitReached();

// Whether the current field ran out of time.
bool BarFieldOutOfTime();

// The milliseconds left of the page's time, this field's so far spent:
// kBarNoTimeLimit when the page has no limit, 0 once it is reached. For a
// recognizer that keeps the time itself, as the outside one does.
inline constexpr int32_t kBarNoTimeLimit = 2147483647;
int32_t BarTimeLeftMs();
