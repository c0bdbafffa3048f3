#pragma once
// HTML export: one open form written as one HTML page.

#include <hessar_export.h>
#include <korvat/korvat.h>

extern "C" {

// Writes the form as a page whose fields, labels and pictures sit at their
// form positions, with the marker and form pictures beside it. 0 when the
// page cannot be written (nothing of it is left then), else 1, also for a
// form without visible atoms, which gives an empty file.
HESSAR_EXPORT bool HESSAR_SaveAsHTML(KorvatHandle form, const char* path);

}
