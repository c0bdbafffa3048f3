#pragma once
// The printing library's exported interface: form types registered by slot,
// their field values by name, and the drawing of a form with its values on a
// device context. Texts are Windows-1251. Nothing here throws. One thread:
// the registry, the value maps and the print state are process-wide.

#include <sevrin_export.h>

extern "C" {

// Tunes the search that shrinks a free text field's font until its value
// fits: the largest narrowing of the character spacing in tenths of a point,
// the height step in points, a switch that lets the search take further
// steps (non-zero), and the smallest character height in points. All 0 at
// load; kept for every later print and check.
SEVRIN_EXPORT void Sevrin_SetNewFormPrintingParams(int spacingReductionTenths, int heightStepPoints,
                                                   int repeatStep, int smallestHeightPoints);

} // extern "C"
