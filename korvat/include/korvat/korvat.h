#pragma once
// The form model's exported interface: forms opened, saved and closed by
// handle, their header records, atoms, strings, fonts, tables and field
// values. Every other library of the engine reaches forms through this.
//
// Conventions shared by every function here:
// - A form handle is a number handed out by KorvatNew or KorvatOpen and valid
//   until KorvatClose; 0 means no form. A handle that is 0, closed or made up
//   fails the handle check: the function writes a console line, sets the last
//   error to KORVAT_ER_NOFORM and returns 0 (NULL, or nothing).
// - The library keeps one last error for all forms. Read it with
//   KorvatGetError after every failure: setting a code while another is
//   pending raises the assertion "__LastErr == ER_NONE" before the new code
//   replaces the old one.
// - A code that a form's own operations leave behind (KorvatAddLink's unknown
//   atom IDs) surfaces at the next call that checks that form's handle: that
//   call fails with the code.
// - Records are returned as pointers into the form; they stay valid until
//   the next call that adds to, strips, sorts or reloads the form's sections.
//   Callers copy what they keep.
// - Texts are Windows-1251. Nothing here throws.
// - One thread: the last error, the comment buffer and each form's one
//   cursor are unguarded.

#include <cstdint>

#include <hh/geometry16.h>
#include <korvat/atom.h>
#include <korvat/atom_records.h>
#include <korvat/form_info.h>
#include <korvat/irstr.h>
#include <korvat/table_records.h>
#include <korvat_export.h>

// A form handle; 0 is none.
using KorvatHandle = uint32_t;

// Codes of the last error (KorvatGetError).
inline constexpr int16_t KORVAT_ER_NONE = 0;
inline constexpr int16_t KORVAT_ER_NOFORM = -1;          // the handle names no open form
inline constexpr int16_t KORVAT_ER_NOMEMORY = -3;
inline constexpr int16_t KORVAT_ER_OPEN = -6;            // the file could not be opened
inline constexpr int16_t KORVAT_ER_READ = -7;
inline constexpr int16_t KORVAT_ER_WRITE = -8;
inline constexpr int16_t KORVAT_ER_STRUCTURE = -14;      // the file's structure is violated
inline constexpr int16_t KORVAT_ER_TOO_MANY_CELLS = -19; // more than 32 cells
inline constexpr int16_t KORVAT_ER_WRONG_CALL = -20;     // the field's subtype is not 2 ("NDX")
inline constexpr int16_t KORVAT_ER_MISMATCH = -29;       // wrong number of cell offsets
inline constexpr int16_t KORVAT_ER_SMALL_BUFFER = -34;
inline constexpr int16_t KORVAT_ER_LINK_FIRST_ID = -1025;
inline constexpr int16_t KORVAT_ER_LINK_SECOND_ID = -1026;
inline constexpr int16_t KORVAT_ER_DUPLICATED_ID = -1027; // has a text; nothing sets it
inline constexpr int16_t KORVAT_ER_UNKNOWN_ID = -1028;    // has a text; nothing sets it

// Value-quality bits of an atom (head offset 120).
inline constexpr uint32_t VQ_UNDEFINED = 0x1;     // no value
inline constexpr uint32_t VQ_LOW_RECOG = 0x2;     // low recognition confidence
inline constexpr uint32_t VQ_BAD_ALPHABET = 0x4;  // a character outside the field's alphabet
inline constexpr uint32_t VQ_EMPTY = 0x8;
inline constexpr uint32_t VQ_TOO_SHORT = 0x10;    // shorter than the field's minimum length
inline constexpr uint32_t VQ_TOO_LONG = 0x20;
inline constexpr uint32_t VQ_TRUNCATED = 0x40;
inline constexpr uint32_t VQ_BAD_FORMAT = 0x80;
inline constexpr uint32_t VQ_NOT_IN_DICT = 0x100;
inline constexpr uint32_t VQ_KEPT = 0x100000;     // survives a reset

// A caller's order of two records of one kind: negative, 0 or positive.
using KorvatAtomCompare = int (*)(const void* a, const void* b, int kind);

extern "C" {

// ---- Life cycle -----------------------------------------------------------

// A new empty form with the default header; its folder is the engine home
// folder's "tmp/". 0 when memory runs out.
KORVAT_EXPORT KorvatHandle KorvatNew(void);
// Reads a form file and runs KorvatPreprocess; the form's folder becomes the
// file's folder. Clears the last error first. 0 on failure (the file is not
// opened: KORVAT_ER_OPEN; otherwise the code of the read or the failing pass).
KORVAT_EXPORT KorvatHandle KorvatOpen(const char* path);
// Reads a form file into an open form, keeping its handle; no preprocessing.
// Clears the last error first. On failure the form stays as it was.
KORVAT_EXPORT int KorvatReOpen(KorvatHandle form, const char* path);
// Writes the form to `path` through a temporary file beside it, so the file
// is the old one or the whole new one. Clears the last error first. 1 when
// no error is pending afterwards; the form's folder becomes the file's folder
// unless the file could not be created.
KORVAT_EXPORT int KorvatSave(KorvatHandle form, const char* path);
// Frees the form with its values and sets *form to 0; 1 also when *form is
// already 0. A code the form still held is moved into the last error, and the
// form is freed all the same.
KORVAT_EXPORT int KorvatClose(KorvatHandle* form);

KORVAT_EXPORT int KorvatIsModified(KorvatHandle form);
KORVAT_EXPORT void KorvatSetModified(KorvatHandle form);

// ---- Header records -------------------------------------------------------
// Get copies the record into `buffer` and returns `buffer`; with a NULL
// buffer it returns the form's own record. Set replaces the record (NULL:
// nothing) and marks the form modified; the record counts of the totals
// always stay those of the form's sections, since a file whose counts
// disagree with its blocks could not be read back.

KORVAT_EXPORT tagKorvatInfo* KorvatGetInfo(KorvatHandle form, tagKorvatInfo* buffer);
KORVAT_EXPORT void KorvatSetInfo(KorvatHandle form, const tagKorvatInfo* record);
KORVAT_EXPORT tagKorvatTotals* KorvatGetTotals(KorvatHandle form, tagKorvatTotals* buffer);
KORVAT_EXPORT void KorvatSetTotals(KorvatHandle form, const tagKorvatTotals* record);
KORVAT_EXPORT tagKorvatDefaults* KorvatGetDefaults(KorvatHandle form, tagKorvatDefaults* buffer);
KORVAT_EXPORT void KorvatSetDefaults(KorvatHandle form, const tagKorvatDefaults* record);

// The form's folder, ending with a separator; paths relative to the form
// file are resolved against it.
KORVAT_EXPORT const char* KorvatGetPathName(KorvatHandle form);
// Stores `path` as the folder as it stands; a path of 260 characters or more
// is refused.
KORVAT_EXPORT void KorvatSetPathName(KorvatHandle form, const char* path);

// The recognised line skew of the header; 0 for a form that fails the check.
KORVAT_EXPORT int KorvatGetRecogLineSkew(KorvatHandle form);
KORVAT_EXPORT void KorvatSetRecogLineSkew(KorvatHandle form, int skew);

// ---- Whole-form passes ----------------------------------------------------

// What KorvatOpen runs after reading: KorvatStripDeleted, KorvatArrangeAtoms,
// KorvatBuildLinks, KorvatComputeLinesCntx. 1 when every step succeeded.
KORVAT_EXPORT int KorvatPreprocess(KorvatHandle form);
// Removes the atoms marked deleted, with the values of the text fields among
// them. Handles and link tables are stale until rebuilt.
KORVAT_EXPORT void KorvatStripDeleted(KorvatHandle form);
// Numbers every atom 1 to n in kind order and rebuilds the handle table.
KORVAT_EXPORT int KorvatArrangeAtoms(KorvatHandle form);
// Builds the base and transitive link tables over the handles.
KORVAT_EXPORT int KorvatBuildLinks(KorvatHandle form);
// Line contexts and the line-length totals.
KORVAT_EXPORT void KorvatComputeLinesCntx(KorvatHandle form);
// Snaps near misses among the lines within `tolerance` pixels: line ends
// onto the lines they almost meet, then ends and positions of parallel lines.
// Line contexts and link tables are not recomputed.
KORVAT_EXPORT void KorvatAlignLines(KorvatHandle form, int tolerance);
// Changes the form's resolution and scales every coordinate.
KORVAT_EXPORT int KorvatScale(KorvatHandle form, int xdpi, int ydpi);
// Writes a readable report of the whole form to the console, a fixed set of
// lines in a fixed order, for diagnosis.
KORVAT_EXPORT void KorvatPrint(KorvatHandle form);

// The atom of a handle (1 to KorvatGetMaxHAtom).
KORVAT_EXPORT tagKorvatAtom* KorvatGetAtomByHandle(KorvatHandle form, int atom);
KORVAT_EXPORT int KorvatGetMaxHAtom(KorvatHandle form);
// Relation masks between the atoms of two handles.
KORVAT_EXPORT uint32_t KorvatGetLMaskBase(KorvatHandle form, int atom1, int atom2);
KORVAT_EXPORT uint32_t KorvatGetLMaskTrans(KorvatHandle form, int atom1, int atom2);

// ---- Errors ---------------------------------------------------------------

// 1 when no error is pending; the error stays.
KORVAT_EXPORT int KorvatOk(void);
// The last error, which becomes KORVAT_ER_NONE.
KORVAT_EXPORT int16_t KorvatGetError(void);
// The text of codes -1025 to -1028 (only the low 16 bits count); NULL for
// every other code.
KORVAT_EXPORT const char* KorvatGetErrorMessage(int code);

// ---- Atoms and the cursor -------------------------------------------------
// Kinds are FT_LINE, FT_LABEL, FT_TEXT, FT_MARK and FT_PICT, always visited in
// that order. A form has one cursor, shared by the atom, link, block and
// replicator walks and by the functions over all values: starting any walk
// restarts it.

// Atoms of a kind without the deleted mark.
KORVAT_EXPORT int16_t KorvatGetAtomsCount(KorvatHandle form, int kind);
// Starts the cursor: kind 0 walks all five kinds in order. Deleted atoms are
// walked too. NULL when there is none.
KORVAT_EXPORT tagKorvatAtom* KorvatGetFirstAtom(KorvatHandle form, int kind);
KORVAT_EXPORT tagKorvatAtom* KorvatGetNextAtom(KorvatHandle form);
// The first atom, in kind order, whose ID equals `id` on 16 characters.
KORVAT_EXPORT tagKorvatAtom* KorvatGetAtom(KorvatHandle form, const char* id);
// The atom last added by KorvatAddAtom since the form was created or read.
KORVAT_EXPORT tagKorvatAtom* KorvatGetLastAtom(KorvatHandle form);
// Appends a copy of a record of its kind and returns it; NULL when the ID is
// empty or taken, the kind is not an atom kind or the section cannot grow.
// IDs are blank-padded: "Field3 " is taken when "Field3" is
// (korvat/field_names.h).
// Inverted edges are put in order and a line gets its orientation bits. The
// copy starts without a value or image of its own: the caller's record keeps
// whatever its run-time slot names.
KORVAT_EXPORT tagKorvatAtom* KorvatAddAtom(KorvatHandle form, tagKorvatAtom* record);
// Copies `record`, of kind `kind`, over the atom with that ID; the atom keeps
// its own value or image. 0 when no atom has the ID, when `kind` or the
// record's kind is not the atom's own, or when the record renames the atom
// to an ID that is empty or taken as KorvatAddAtom sees it (nothing is
// copied then).
KORVAT_EXPORT int KorvatSetAtom(KorvatHandle form, const char* id, const void* record, int kind);
// Marks an atom deleted; it stays until KorvatStripDeleted.
KORVAT_EXPORT int KorvatDeleteAtom(KorvatHandle form, tagKorvatAtom* atom);
KORVAT_EXPORT int KorvatIsAtomDeleted(KorvatHandle form, const tagKorvatAtom* atom);
// The first free ID, as KorvatAddAtom sees it, of the kind's word and a
// number ("Line", "Label", "Field", "Mark", "Picture", else "Atom");
// `buffer` holds 20 bytes. An empty
// text for a form that fails the check.
KORVAT_EXPORT void KorvatNewAtomID(KorvatHandle form, int kind, char* buffer);
// Sorts a kind's section, deleted atoms included; handles are stale after.
KORVAT_EXPORT int KorvatSortAtoms(KorvatHandle form, int kind, KorvatAtomCompare compare);
// Duplicates the picked, not deleted atoms of a kind under new IDs.
KORVAT_EXPORT int KorvatCopySelection(KorvatHandle form, int kind);
// The atom's handle (head offset 40); the form is not read.
KORVAT_EXPORT int KorvatGetHAtom(KorvatHandle form, const tagKorvatAtom* atom);

// ---- Strings, label texts and fonts --------------------------------------
// String handles are 1-based; 0 is no text. A string's length is its slot's,
// which stays the longer one after a shorter text was written into it.

KORVAT_EXPORT int KorvatGetStrLen(KorvatHandle form, int handle, int16_t* length);
// Copies at most the slot length of characters, with no NUL when the text
// fills its slot: `buffer` holds the length plus one and the caller ends it.
KORVAT_EXPORT int KorvatGetStr(KorvatHandle form, int handle, char* buffer);
KORVAT_EXPORT const char* KorvatGetStrPtr(KorvatHandle form, int handle);
// Where the text starts in the file the form was read from.
KORVAT_EXPORT int KorvatGetStrFileOffset(KorvatHandle form, int handle, int32_t* offset);
// Length -1 is the text's own length. The new handle, or 0.
KORVAT_EXPORT int KorvatAddStr(KorvatHandle form, const char* text, int length);
KORVAT_EXPORT const char* KorvatGetAtomText(KorvatHandle form, const tagKorvatAtom* atom);
// A label's text: the old one is blanked, `text` (NULL: none) stored anew.
KORVAT_EXPORT int KorvatSetAtomText(KorvatHandle form, tagKorvatAtom* atom, const char* text);

// Font 0 is the default font of the defaults record, 1 to n the font records.
// 0 and nothing copied for a number above the count.
KORVAT_EXPORT int KorvatGetFont(KorvatHandle form, int number, tagKorvatFont* buffer);
KORVAT_EXPORT int KorvatSetFont(KorvatHandle form, int number, const tagKorvatFont* record);
// The number of the first font whose name (offset 66) equals `name` on 32
// characters; 0 when none.
KORVAT_EXPORT int KorvatFindFont(KorvatHandle form, const char* name);
// A new all-zero font record for KorvatSetFont to fill: its number, or 0.
KORVAT_EXPORT int KorvatAddFont(KorvatHandle form);

// ---- Links, blocks, replicators and database fields ---------------------

KORVAT_EXPORT int16_t KorvatGetLinksCount(KorvatHandle form);
KORVAT_EXPORT tagKorvatLink* KorvatGetFirstLink(KorvatHandle form);
KORVAT_EXPORT tagKorvatLink* KorvatGetNextLink(KorvatHandle form);
KORVAT_EXPORT tagKorvatLink* KorvatGetLink(KorvatHandle form, const char* id);
// 0 when an atom ID of the link names no atom: the code (-1025 or -1026)
// stays with the form and fails the next call that checks its handle.
KORVAT_EXPORT int KorvatAddLink(KorvatHandle form, const tagKorvatLink* link);

KORVAT_EXPORT int16_t KorvatGetBlocksCount(KorvatHandle form);
KORVAT_EXPORT tagKorvatBlock* KorvatGetFirstBlock(KorvatHandle form);
KORVAT_EXPORT tagKorvatBlock* KorvatGetNextBlock(KorvatHandle form);
KORVAT_EXPORT tagKorvatBlock* KorvatGetBlock(KorvatHandle form, const char* id);
KORVAT_EXPORT int KorvatAddBlock(KorvatHandle form, const tagKorvatBlock* block);
// Blocks cannot be deleted: an assertion, and 0.
KORVAT_EXPORT int KorvatDeleteBlock(KorvatHandle form, const char* id);

KORVAT_EXPORT int16_t KorvatGetRplsCount(KorvatHandle form);
KORVAT_EXPORT tagKorvatRpl* KorvatGetFirstRpl(KorvatHandle form);
KORVAT_EXPORT tagKorvatRpl* KorvatGetNextRpl(KorvatHandle form);
KORVAT_EXPORT tagKorvatRpl* KorvatGetRpl(KorvatHandle form, const char* id);
KORVAT_EXPORT int KorvatAddRpl(KorvatHandle form, const tagKorvatRpl* rpl);

// Count 0 empties the table; otherwise it becomes a copy of `records`.
KORVAT_EXPORT int KorvatSetDbFields(KorvatHandle form, int count, const tagKorvatDbField* records);
KORVAT_EXPORT int KorvatGetDbFieldsCount(KorvatHandle form);
KORVAT_EXPORT tagKorvatDbField* KorvatGetDbFields(KorvatHandle form);
// 0-based; 0 when index is not below the count. No copy for a NULL buffer.
KORVAT_EXPORT int KorvatGetDbFieldByNo(KorvatHandle form, int index, tagKorvatDbField* buffer);

// ---- Alphabets and cell offsets of text fields ---------------------------

// Writes every allowed character in ascending code order and a NUL, at most
// 256 bytes (code 0 cannot be told from the end and is left out); returns
// the address of the NUL.
KORVAT_EXPORT char* KorvatGetAlphaString(KorvatHandle form, const tagKorvatText* field, char* buffer);
// table[c] = 1 for an allowed code c, else 0, for c = 0 to 255.
KORVAT_EXPORT void KorvatGetAlphaTable(KorvatHandle form, const tagKorvatText* field, char* table);
// Allows exactly the characters of `chars`.
KORVAT_EXPORT void KorvatSetAlphaString(KorvatHandle form, tagKorvatText* field, const char* chars);
// The 2 x n cell offsets of a subtype-2 field whose maximum character count
// is n: 1 when copied; 0 with -20 for another subtype, -19 for n above 32,
// -34 when `count` is below 2 x n, and 0 without a code for a field without
// offsets.
KORVAT_EXPORT int16_t KorvatGetCellOffsets(KorvatHandle form, const tagKorvatText* field, int16_t* buffer,
                                           unsigned count);
// Replaces them: -20, -19 as above, -29 when `count` is not 2 x n.
KORVAT_EXPORT int16_t KorvatSetCellOffsets(KorvatHandle form, tagKorvatText* field, const int16_t* buffer,
                                           unsigned count);

// ---- Field values ---------------------------------------------------------
// The per-atom functions read neither the form handle nor check the atom's
// form; `atom` is a record of an open form. The functions over all values
// walk the text fields and then the marks with the form's one cursor.

// NULL while quality bit VQ_UNDEFINED is set; a text field's value (NULL when
// it has none); for a mark a pointer to its one value byte, not terminated.
KORVAT_EXPORT const char* KorvatGetValue(KorvatHandle form, const tagKorvatAtom* atom);
// A text field takes a copy of `text` with '<' and '>' made '"' (and
// VQ_TOO_SHORT below its minimum length), a mark the first character. Clears
// VQ_UNDEFINED. 0 when no memory is left for the copy: the field is then
// without value and undefined, and the last error is KORVAT_ER_NOMEMORY.
KORVAT_EXPORT int KorvatSetValue(KorvatHandle form, tagKorvatAtom* atom, const char* text);
// Makes the value undefined: the quality becomes VQ_KEPT when it had that
// bit, else VQ_UNDEFINED; a text field's value is freed.
KORVAT_EXPORT void KorvatResetValue(KorvatHandle form, tagKorvatAtom* atom);
// Copies a text field's value into its saved-value slot, which the form file
// keeps. A value longer than 248 characters is saved as its first 243 and
// "[...]", and the result is false.
KORVAT_EXPORT bool KorvatSaveValue(KorvatHandle form, tagKorvatAtom* atom);
// Sets a text field's value from its saved-value slot; true.
KORVAT_EXPORT bool KorvatRestoreValue(KorvatHandle form, tagKorvatAtom* atom);
KORVAT_EXPORT int KorvatSaveAllValues(KorvatHandle form);
KORVAT_EXPORT int KorvatRestoreAllValues(KorvatHandle form);
KORVAT_EXPORT void KorvatResetAllValues(KorvatHandle form);

KORVAT_EXPORT unsigned int KorvatGetValQuality(KorvatHandle form, const tagKorvatAtom* atom);
KORVAT_EXPORT void KorvatSetValQuality(KorvatHandle form, tagKorvatAtom* atom, unsigned int bits);
// Adds bits and clears VQ_UNDEFINED.
KORVAT_EXPORT void KorvatAddValQuality(KorvatHandle form, tagKorvatAtom* atom, unsigned int bits);
// The comment of the quality's most telling bit, "" for quality 0. An unknown
// quality gives "extra error: <q>" in one buffer that the next such call
// overwrites.
KORVAT_EXPORT const char* KorvatGetValComment(KorvatHandle form, const tagKorvatAtom* atom);
// Does nothing: the form model keeps no comments of its own.
KORVAT_EXPORT void KorvatSetValComment(KorvatHandle form, tagKorvatAtom* atom, const char* comment);

// Copies the filling rectangle into rect (when not NULL); 1 when its right
// edge is not 0.
KORVAT_EXPORT int KorvatGetFillingRect(KorvatHandle form, const tagKorvatAtom* atom, tagRect16* rect);
// Stores rect, or clears the filling rectangle for NULL; an inverted rect
// changes nothing.
KORVAT_EXPORT void KorvatSetFillingRect(KorvatHandle form, tagKorvatAtom* atom, const tagRect16* rect);
// Unites the recognition zones of the selected fields (0 all text fields and
// marks, 1 text fields of subtype 1, 2 marks, 3 subtype 0, 4 subtype 2,
// 5 subtype 6, 6 subtype 4): *count fields took part; rect is written only
// when some did.
KORVAT_EXPORT void KorvatGetFrgRecogInfo(KorvatHandle form, int selection, int* count, tagRect16* rect);
// Writes every value to the console.
KORVAT_EXPORT void KorvatReportValues(KorvatHandle form, int verbose);

} // extern "C"

// Exported under names decorated with their argument types.

// The transitive link table measured from the atoms' rectangles.
KORVAT_EXPORT int KorvatCreateAutoLinks(KorvatHandle form);

// Handle 0 adds the text; another handle replaces that string, in its slot
// when the text is shorter, else under a new handle. The handle now valid,
// or 0.
KORVAT_EXPORT int32_t KorvatSetStr(KorvatHandle form, int32_t handle, char* text, int16_t length);
// 1 and the 0-based index of the first database field whose ID equals `id`
// on 32 characters; 0 when none (index untouched).
KORVAT_EXPORT int KorvatFindDbField(KorvatHandle form, char* const id, int32_t* index);
