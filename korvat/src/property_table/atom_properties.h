#pragma once
// The properties of atoms as maps: the built-in fields together with the
// free-form text each atom keeps in the string pool, read from one atom or
// merged over several, and a property text applied to one or several atoms.
// Everything here works in the caller's value pool.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <korvat/atom.h>
#include <korvat/property/property_error.h>
#include <korvat/property/value_pool.h>

namespace korvat {

class FormContainer;

// The atom's free-form text; empty when it has none or its handle names no
// string of the pool.
std::string_view FreeFormText(const FormContainer& form, const tagKorvatAtom& atom);

// Its free-form properties; the error when the stored text does not parse.
std::optional<CPropertyError> FreeFormMap(const FormContainer& form, const tagKorvatAtom& atom, CValuePool& pool,
                                          PropertyMap& map);

// Stores a map, written without marks, as the atom's new free-form text.
// False when the pool refuses it; the atom then keeps its old text.
bool StoreFreeForm(FormContainer& form, tagKorvatAtom& atom, const PropertyMap& map);

// Every applicable built-in property, then the free-form ones whose names are
// not built in for the atom. A stored text that does not parse adds nothing
// and is reported on the console.
PropertyMap AtomPropertyMap(FormContainer& form, const tagKorvatAtom& atom, CValuePool& pool);

// The maps of several atoms in one: a value shared by all stays, differing
// values become an old value, and a name some atoms lack is marked partial.
PropertyMap MergedPropertyMap(FormContainer& form, std::span<const tagKorvatAtom* const> atoms, CValuePool& pool);

// Applies a property text. Nothing changes when the text does not parse or a
// built-in name has a value of the wrong class. With one atom, a stored
// free-form text that does not parse fails the call after the built-in
// fields were set and keeps the stored text; with a list it is taken as empty.
std::optional<CPropertyError> SetPropertyText(FormContainer& form, std::span<tagKorvatAtom* const> atoms,
                                              std::string_view text, bool oneAtom);

} // namespace korvat
