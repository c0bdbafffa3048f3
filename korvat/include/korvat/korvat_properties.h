#pragma once
// Named properties of atoms and of the form, read and written as one line of
// text ("left=10 str=\"Total\" zz=[1,2]", see property/property_text.h).
// Built-in names read and write the records' fields; every other name is a
// free-form property kept as text in the form's string pool with the atom.
//
// "atom" is an atom record of the form, or the form's own head inside its
// header record (&KorvatGetInfo(form, NULL)->form), whose built-in properties
// are fields of that header. A copy of the header serves for reading only.
//
// Nothing here throws. A property text that does not parse, or that gives a
// built-in name a value of the wrong class, fails the call: the error's
// message and position come back through `error` and are written to the
// console; the form is left unchanged.

#include <list>
#include <string>

#include <korvat/korvat.h>
#include <korvat/property/property_error.h>
#include <korvat_export.h>

// Results of the per-name functions.
inline constexpr int KORVAT_PROP_OK = 0;          // a built-in property read or set
inline constexpr int KORVAT_PROP_ADDED = 1;       // a free-form property added
inline constexpr int KORVAT_PROP_REPLACED = 2;    // a free-form property replaced
inline constexpr int KORVAT_PROP_MISSING = 3;     // the atom has no such property
inline constexpr int KORVAT_PROP_WRONG_TYPE = 4;  // its value is of another class
inline constexpr int KORVAT_PROP_BAD_NAME = 5;    // not a name a property text can hold
inline constexpr int KORVAT_PROP_UNREADABLE = 6;  // the atom's stored free-form text does not parse
inline constexpr int KORVAT_PROP_FAILED = 7;      // a bad handle or atom, or the string pool is full

// ---- Property texts --------------------------------------------------------

// Every applicable built-in property and every free-form one, sorted by name.
// A stored free-form text that does not parse is left out (and reported).
KORVAT_EXPORT std::string KorvatGetPropertyString(KorvatHandle form, const tagKorvatAtom* atom);
// The properties of several atoms: a value all share shows as it is, values
// that differ as "?" ("str=?"), a name some atoms lack with "?" after it
// ("zz?=1"). Empty for an empty list.
KORVAT_EXPORT std::string KorvatGetPropertyString(KorvatHandle form, const std::list<tagKorvatAtom*>& atoms);

// Sets the built-in properties named in `text` and makes the atom's free-form
// properties exactly the other names of the text; "?" as a value keeps the
// atom's own, a "?" after a name touches only an atom that already has it.
// 1 on success, 0 with `error` (when not NULL) set. When the atom's stored
// free-form text does not parse, the built-in fields are set all the same,
// the stored text is kept and the call fails with that text's error.
KORVAT_EXPORT int KorvatSetPropertyString(KorvatHandle form, tagKorvatAtom* atom, const std::string& text,
                                          korvat::CPropertyError* error = nullptr);
// The same for every atom of the list; a stored text that does not parse is
// reported and replaced as though it were empty.
KORVAT_EXPORT int KorvatSetPropertyString(KorvatHandle form, const std::list<tagKorvatAtom*>& atoms,
                                          const std::string& text, korvat::CPropertyError* error = nullptr);

extern "C" {

// The one-atom property text as a copy the caller frees with free(); NULL
// for a bad handle or atom, or when memory runs out.
KORVAT_EXPORT char* KorvatGetPropStr(KorvatHandle form, const tagKorvatAtom* atom);
// KorvatSetPropertyString for one atom: 1, or 0 with the error's position
// and message stored through the pointers that are not NULL (-1 and NULL
// for a bad handle or atom).
KORVAT_EXPORT int KorvatSetPropStr(KorvatHandle form, tagKorvatAtom* atom, const char* text, int* position,
                                   const char** message);

// ---- One property by name ----------------------------------------------------
// A built-in name that does not apply to the atom's kind is a free-form
// name for that atom ("caption" of a label, say).

KORVAT_EXPORT int KorvatPropGetInt(KorvatHandle form, const tagKorvatAtom* atom, const char* name, int* value);
KORVAT_EXPORT int KorvatPropGetRange(KorvatHandle form, const tagKorvatAtom* atom, const char* name, int* low,
                                     int* high);
// Copies at most `length` characters, padded with NULs, with no NUL when the
// text has `length` characters or more.
KORVAT_EXPORT int KorvatPropGetString(KorvatHandle form, const tagKorvatAtom* atom, const char* name, char* buffer,
                                      int length);

// KORVAT_PROP_OK when a built-in property was set, KORVAT_PROP_WRONG_TYPE
// when it takes another class (no built-in property takes a range), else the
// free-form property is written: KORVAT_PROP_ADDED or KORVAT_PROP_REPLACED.
KORVAT_EXPORT int KorvatPropSetInt(KorvatHandle form, tagKorvatAtom* atom, const char* name, int value);
KORVAT_EXPORT int KorvatPropSetRange(KorvatHandle form, tagKorvatAtom* atom, const char* name, int low, int high);
KORVAT_EXPORT int KorvatPropSetString(KorvatHandle form, tagKorvatAtom* atom, const char* name, const char* text);

} // extern "C"
