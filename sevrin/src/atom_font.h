#pragma once
// The font of a label, text field or mark on the device.

#include "form_model.h"

#include <gdi/gdi_types.h>

#include <cstdint>

namespace sevrin {

inline constexpr int32_t kLabelDefaultPoints = 8;
inline constexpr int32_t kTextDefaultPoints = 12;

// The form's font `number` when above 0 and held by the form, else Times New
// Roman, regular, Cyrillic, at `defaultPoints`; lfHeight is the character
// height in device units (negative) at `dpiY`.
LOGFONTA AtomFont(FormModel& model, FormHandle form, int32_t number, int32_t defaultPoints, int32_t dpiY);

} // namespace sevrin
