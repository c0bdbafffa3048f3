#pragma once
// The search for the font height and character spacing at which a text fits
// a free text field: the field's own font first, then smaller heights and
// tighter spacings within the limits of the fitting parameters.

#include "fitting_params.h"

#include <gdi/cdc.h>

#include <cstdint>
#include <string_view>

namespace sevrin {

// Whether `text`, measured with the context's font and spacing, ends within
// `field` on the right and at the bottom.
bool TextFits(CDC& dc, std::string_view text, const RECT& field, UINT format);

// The chosen logical height; the chosen spacing is left set in the device
// context, and the context's font is the one it had at entry. The text is
// measured with DrawText and `format` plus DT_CALCRECT | DT_NOCLIP.
//
// The result is never shallower than the smaller of the field's own font and
// kSmallestLegiblePoints: a search that finds nothing, or runs out of heights,
// gives that height rather than an unreadable one of a unit or two.
int32_t FitFieldText(CDC& dc, const LOGFONTA& font, std::string_view text, const RECT& field, UINT format,
                     const FittingParams& params);

inline constexpr int32_t kSmallestLegiblePoints = 4;

} // namespace sevrin
