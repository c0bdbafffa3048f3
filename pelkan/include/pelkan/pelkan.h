#pragma once
// PDF form conversion: open forms of the form model become one interactive
// PDF 1.4 file, a page per form. The forms stay the caller's.
//
// A file is written through a temporary file beside it and replaces the
// target only when it was written whole; otherwise the target, if any,
// stays as it was. Nothing here throws.

#include <korvat/korvat.h>
#include <pelkan_export.h>

extern "C" {

// A form whose fields a document could not tell apart is refused with a
// console line naming two of them, and nothing is written: two field IDs
// that differ only by the blanks that pad them (both would be named
// "Field3"), or a field named as a widget of another field, that is its
// name followed by "__g_", "__h_" or "__l_" (whatever the mode).

// One form (a handle from KorvatOpen) to the file at `path`, in mode 1 (see
// below). 1 when the file was written; 0 when it was not, or when the handle
// names no open form.
PELKAN_EXPORT unsigned char PELKAN_ConvertKorvatH2Pdf(KorvatHandle form, const char* path);

// `count` forms, one page each in the order given. `mode`: bit value 1 the
// page white-out pass, 2 the error lamps, either of them the scripts; 0
// none. 0 without writing anything when the count is below 1 or a form is
// not open or has an empty page ID (with a console line naming the page);
// 0 when the file could not be written; else 1.
PELKAN_EXPORT unsigned char PELKAN_ConvertKorvatsH2Pdf(const KorvatHandle* forms, int count, const char* path,
                                                       int mode);

// Takes nothing and writes nothing; 1.
PELKAN_EXPORT unsigned char PELKAN_ConvertKorvat2Pdf(void* unused1, void* unused2);
}
