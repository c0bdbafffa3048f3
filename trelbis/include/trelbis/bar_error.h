#pragma once
// The barcode library's last error.

#include <cstdint>

#include <trelbis_export.h>

extern "C" {

// The code of the last failure of any routine of the library: set by
// failures only, never cleared by a success. 0 until the first failure.
TRELBIS_EXPORT int16_t BAR_GetErrorCode(void);

}
