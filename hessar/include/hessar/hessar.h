#pragma once
// HTML export: one open form written as one HTML page.

#include <hessar_export.h>
#include <korvat/korvat.h>

extern "C" {

// A form whose fields a page could not tell apart is refused with a console
// line naming two of them, and nothing is written: two field IDs that
// differ only by the blanks that pad them (both would be named "Field3"),
// or, on the page without scripts (HESSAR_SaveAsHTML_Simple), a field named
// as another's caption element, that is its name followed by "::title".

// Writes the form as a page whose fields, labels and pictures sit at their
// form positions, with the marker and form pictures beside it. 0 when the
// page cannot be written (nothing of it is left then), else 1, also for a
// form without visible atoms, which gives an empty file.
HESSAR_EXPORT bool HESSAR_SaveAsHTML(KorvatHandle form, const char* path);

// Writes the form as a page of table rows: each field behind its caption,
// the fields marked inline in the row of the field before them; grouped
// fields first, in group order, then the others top to bottom and left to
// right. The marker pictures lie beside it. Labels, lines and pictures are
// left out. 0 when the page cannot be written (what stood under the name is
// left), else 1, also for a form without visible fields (an empty file).
HESSAR_EXPORT bool HESSAR_SaveAsHTML_Plain(KorvatHandle form, const char* path);

// Writes the form as a plain page without scripts, values or pictures: one
// table of the text fields and check boxes with their captions, in group
// order. 0 when the page cannot be written (what stood under the name is
// left), else 1.
HESSAR_EXPORT bool HESSAR_SaveAsHTML_Simple(KorvatHandle form, const char* path);

}
