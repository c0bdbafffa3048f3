#pragma once
// The printing library's exported interface: form types registered by slot,
// their field values by name, and the drawing of a form with its values on a
// device context. Texts are Windows-1251. Nothing here throws. One thread:
// the registry, the value maps and the print state are process-wide.

#include <sevrin_export.h>

#include <stddef.h>
#include <stdint.h>

class CDC;  // gdi/cdc.h

// Print flags; no other bits are read.
inline constexpr unsigned PRN_RESET_PLACEMENT = 0x00000001;    // placement offsets back to 0 first
inline constexpr unsigned PRN_CONTINUE_ON_SHEET = 0x00000010;  // beside or below the forms on the sheet
inline constexpr unsigned PRN_START_DOC = 0x01000000;          // document "Форма<n>", n counting from 0
inline constexpr unsigned PRN_START_PAGE = 0x02000000;
inline constexpr unsigned PRN_END_DOC = 0x04000000;
inline constexpr unsigned PRN_END_PAGE = 0x08000000;

// Sevrin_PrintForm's result when PRN_CONTINUE_ON_SHEET finds no room left on
// the sheet for the form.
inline constexpr int PRN_NO_ROOM = -1;

// Sevrin_PrintForm's result when the device refused a page: the sheet is
// lost, which a caller must be able to tell from a form that found no room.
inline constexpr int PRN_PAGE_REFUSED = -2;

// Sevrin_PrintForm's result when a barcode field of the form could not be
// built (its data could not be handed to the encoder, or the encoder
// failed): the sheet lacks the symbol that carries its values, which a
// caller must not pass off as a complete print.
inline constexpr int PRN_BARCODE_MISSING = -3;

// The parameters of a form type's hand-printed fields. Only values[0] is
// read: 0 frames the character cells always, 2 only when the field is empty,
// any other value never.
struct HandPrintParams {
    int32_t values[256];
};

// What Sevrin_PrintFormEx does: a combination of these bits.
inline constexpr int PRNEX_PRINT = 0x1;  // print the form
inline constexpr int PRNEX_PDF = 0x2;    // write the page as a PDF file
inline constexpr int PRNEX_HTML = 0x4;   // write the page as an HTML page
inline constexpr int PRNEX_PACK = 0x8;   // with PRNEX_PRINT alone: record the printed page in the pack

// Sevrin_PrintFormEx's parameters, passed by value. Texts are zero-terminated
// Windows-1251, folders Windows-style; integers little-endian.
#pragma pack(push, 1)
struct PrintExParams {
    char subFolder[256];    // folder of the PDF and HTML pages, inside the base folder
    char baseFolder[256];   // parent of the sub-folder, and folder of the pack "ideal.zandor"
    uint32_t flags;         // print flags; for printing, 0 stands for 0x101
    int32_t mode;           // PRNEX_* bits
    char packFolder[260];   // handed to the form-to-pack converter
    uint8_t unused[1268];
};
#pragma pack(pop)
static_assert(sizeof(PrintExParams) == 2048);
static_assert(offsetof(PrintExParams, subFolder) == 0);
static_assert(offsetof(PrintExParams, baseFolder) == 256);
static_assert(offsetof(PrintExParams, flags) == 512);
static_assert(offsetof(PrintExParams, mode) == 516);
static_assert(offsetof(PrintExParams, packFolder) == 520);
static_assert(offsetof(PrintExParams, unused) == 780);

extern "C" {

// ---- Form types --------------------------------------------------------------
// A form type is a slot 0 to 255 holding a form file opened once; -1 is none.

// Opens the form file (its pictures loaded from paths relative to its
// folder) into the lowest free slot: the type, or -1 when the path is NULL,
// the file does not open or every slot is taken (the form is closed again).
// The slot starts with no values.
SEVRIN_EXPORT int Sevrin_RegisterFormType(const char* path);
// Closes the slot's form with its pictures and forgets its values; element 0
// of its hand-print parameters becomes 0. 1, or 0 for an empty slot.
SEVRIN_EXPORT int Sevrin_UnRegisterFormType(int type);
// Stores values[i] under names[i] for i below the smaller count, replacing a
// value stored under the same name; an empty or NULL name is skipped, a NULL
// value stored as empty. Names not mentioned keep their values. 1, or 0 for
// an empty slot.
SEVRIN_EXPORT int Sevrin_SetFormRecvs(int type, const char* const* names, int nameCount,
                                      const char* const* values, int valueCount);
// "<page ID>.<form ID>", cut to size - 1 bytes and always ended; nothing is
// written for an empty slot.
SEVRIN_EXPORT void Sevrin_GetFormTypeName(int type, char* buffer, int size);
// The same into `name`, and the page ID alone into `pageId`.
SEVRIN_EXPORT void Sevrin_GetFormTypeNameEx(int type, char* name, int nameSize, char* pageId, int pageIdSize);
// Any integer type is accepted, registered or not.
SEVRIN_EXPORT void Sevrin_SetHndPrnFldPrnParams(int type, HandPrintParams params);
// Copies the 256 values (zeros when never set): 1; 0 for a NULL buffer or an
// empty slot.
SEVRIN_EXPORT int Sevrin_GetHndPrnFldPrnParams(int type, int32_t* buffer);

// ---- Printing -------------------------------------------------------------------

// Draws the slot's form with its values: lines, labels, marks, text fields and
// pictures, scaled from the form's resolution to the device's (a header
// without one counts as 300 dpi). Documents and pages start and end as the
// flags say, for an empty slot too. 1; 0 for a NULL context (nothing
// happens); PRN_NO_ROOM when PRN_CONTINUE_ON_SHEET finds no room (nothing
// drawn, the page or document still ended as the flags say);
// PRN_PAGE_REFUSED when the device refused to start or end a page the flags
// asked for (everything else done as for 1 or PRN_NO_ROOM); else
// PRN_BARCODE_MISSING when a barcode field could not be built (everything
// else drawn). Texts are drawn as they stand: "&" prints as "&".
SEVRIN_EXPORT int Sevrin_PrintForm(CDC* dc, int type, unsigned flags);
// Prints a form the caller opened (a form model handle) once, into the page
// the caller started, at the current placement; it borrows the lowest free
// slot and its values. `handPrintParams` (256 values, or NULL) serve for
// this print. 1 without drawing when no slot is free.
SEVRIN_EXPORT int Sevrin_PrintHKorvat(CDC* dc, uint32_t form, const int32_t* handPrintParams);
// 1 when `text` fits every text field of the type whose caption is `name`,
// at the font the fit search would print it with; 0 when one does not, when
// none has that caption, for an empty slot, or for a NULL argument or
// device.
SEVRIN_EXPORT int Sevrin_CheckField(CDC* dc, int type, const char* name, const char* text);

// Prints and, as the mode says, writes the page as "Page<n>.pdf" and
// "Page<n>.htm" into the sub-folder of the base folder (both made when
// missing; n counts the pages of the document the flags started), or, in
// mode PRNEX_PRINT | PRNEX_PACK, records the printed page with its values
// and its image (the value "IMAGE") in the pack "ideal.zandor" of the base
// folder.
// Mode 1 or 9: the print result, or -20 (the pack could not be created) or
// -10 (it could not be opened). Any other mode: -1 when the page step or
// the print gave a negative result, else 1; the page step fails for an
// empty slot and for flags without PRN_START_DOC, PRN_END_DOC or the pair
// PRN_START_PAGE and PRN_END_PAGE. A page file that was not written leaves
// the result as it is and is named on the console; a file an earlier print
// left under its name is removed, and so, when PRN_END_DOC ends a document
// the page step started, is every page file in its folder numbered beyond
// its last page. A folder there stays; a read-only file, or one the folder
// does not let go, stays and is named on the console.
SEVRIN_EXPORT int Sevrin_PrintFormEx(CDC* dc, int type, PrintExParams params);

// ---- Text fitting --------------------------------------------------------------

// Tunes the search that shrinks a free text field's font until its value
// fits: the largest narrowing of the character spacing in tenths of a point,
// the height step in points, a switch that lets the search take further
// steps (non-zero), and the smallest character height in points. All 0 at
// load; kept for every later print and check.
SEVRIN_EXPORT void Sevrin_SetNewFormPrintingParams(int spacingReductionTenths, int heightStepPoints,
                                                   int repeatStep, int smallestHeightPoints);

} // extern "C"
