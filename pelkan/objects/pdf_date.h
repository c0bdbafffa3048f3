#pragma once
// A date string, "(D:YYYYMMDDHHmmSS" then the offset from UTC as "+HH'mm'"
// east of it, "-HH'mm'" west of it or "Z00'00'" on it, and ")".

#include <cstdint>

#include "objects/pdf_object.h"

class CPdfDate : public CBasePdfObject {
public:
    // Every field 0: the first Write takes the moment of writing and keeps it.
    CPdfDate() = default;
    std::ostream& Write(std::ostream& os) override;

    // The local time of the machine's clock with the machine's real UTC offset.
    void SetNow();

private:
    int32_t year_ = 0;
    int32_t month_ = 0;
    int32_t day_ = 0;
    int32_t hour_ = 0;
    int32_t minute_ = 0;
    int32_t second_ = 0;
    // Both carry the offset's sign: -03:30 is -3 hours and -30 minutes.
    int32_t offsetHours_ = 0;
    int32_t offsetMinutes_ = 0;
};
