/*
 * Formats the stored fields as a PDF date string, first filling them from the clock when no year
 * is set.
 */
#include "objects/pdf_date.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "objects/pdf_strings.h"

std::ostream& CPdfDate::Write(std::ostream& os)
{
    if (year_ <= 0)
        SetNow();
    // Either part may carry the sign: -00:30 has 0 hours and -30 minutes, so testing the hours
    // alone would give a plus.
    const bool west = offsetHours_ < 0 || offsetMinutes_ < 0;
    const bool onUtc = offsetHours_ == 0 && offsetMinutes_ == 0;
    char text[256];
    std::snprintf(text, sizeof text, "D:%04i%02i%02i%02i%02i%02i%c%02i'%02i'", year_, month_, day_, hour_,
                  minute_, second_, onUtc ? 'Z' : west ? '-' : '+', std::abs(offsetHours_),
                  std::abs(offsetMinutes_));
    return CPdfSimpleString(text).Write(os);
}

void CPdfDate::SetNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year_ = local.tm_year + 1900;
    month_ = local.tm_mon + 1;
    day_ = local.tm_mday;
    hour_ = local.tm_hour;
    minute_ = local.tm_min;
    second_ = local.tm_sec;
    const long offsetSeconds = local.tm_gmtoff;
    // Division truncates toward zero, so both parts keep the sign: -12600 seconds gives -3 hours
    // and -30 minutes.
    offsetHours_ = static_cast<int32_t>(offsetSeconds / 3600);
    offsetMinutes_ = static_cast<int32_t>(offsetSeconds % 3600 / 60);
}
