// The exported property functions. Each works in its own value pool, so no
// value outlives the call, and no parser error leaves the library.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <baslo/baslo.h>
#include <hh/assertion.h>
#include <korvat/korvat_properties.h>
#include <korvat/property/property_text.h>

#include "../api/form_check.h"
#include "atom_properties.h"
#include "property_desc.h"

using namespace korvat;

namespace {

// An atom record or the form's head: a kind the property table knows.
bool IsPropertyAtom(const tagKorvatAtom* atom)
{
    return HH_CHECK(atom != nullptr) && HH_CHECK(KindBit(atom->tp) != 0);
}

template <typename Atoms>
bool ArePropertyAtoms(const Atoms& atoms)
{
    return std::all_of(atoms.begin(), atoms.end(), [](const tagKorvatAtom* atom) { return IsPropertyAtom(atom); });
}

FormContainer* CheckAtom(KorvatHandle handle, const tagKorvatAtom* atom)
{
    FormContainer* form = api::CheckForm(handle);
    return form && IsPropertyAtom(atom) ? form : nullptr;
}

int SetText(KorvatHandle handle, std::vector<tagKorvatAtom*> atoms, const std::string& text, bool oneAtom,
            CPropertyError* error)
{
    FormContainer* form = api::CheckForm(handle);
    if (!form || !ArePropertyAtoms(atoms))
        return 0;
    auto failure = SetPropertyText(*form, atoms, text, oneAtom);
    if (!failure)
        return 1;
    basloConsole("Property text refused: %s at %d", failure->message, static_cast<int>(failure->position));
    if (error)
        *error = *failure;
    return 0;
}

// The value of one name: the built-in field when the name is built in for
// the atom, else its free-form property.
int FindValue(KorvatHandle handle, const tagKorvatAtom* atom, const char* name, CValuePool& pool, CValue*& value)
{
    FormContainer* form = CheckAtom(handle, atom);
    if (!form || !HH_CHECK(name != nullptr))
        return KORVAT_PROP_FAILED;
    const PropertyDesc* desc = FindPropertyDesc(name);
    if (desc && AppliesTo(*desc, *atom)) {
        value = GetField(*form, *atom, *desc, pool);
        return KORVAT_PROP_OK;
    }
    PropertyMap freeForm;
    if (FreeFormMap(*form, *atom, pool, freeForm))
        return KORVAT_PROP_UNREADABLE;
    auto entry = freeForm.find(name);
    if (entry == freeForm.end())
        return KORVAT_PROP_MISSING;
    value = entry->second;
    return KORVAT_PROP_OK;
}

template <typename Value>
int GetValue(KorvatHandle handle, const tagKorvatAtom* atom, const char* name, auto&& store)
{
    CValuePool pool;
    CValue* value = nullptr;
    int result = FindValue(handle, atom, name, pool, value);
    if (result != KORVAT_PROP_OK)
        return result;
    auto* typed = dynamic_cast<const Value*>(value);
    if (!typed)
        return KORVAT_PROP_WRONG_TYPE;
    store(*typed);
    return KORVAT_PROP_OK;
}

int SetValue(KorvatHandle handle, tagKorvatAtom* atom, const char* name, auto&& make)
{
    FormContainer* form = CheckAtom(handle, atom);
    if (!form || !HH_CHECK(name != nullptr))
        return KORVAT_PROP_FAILED;
    CValuePool pool;
    CValue* value = make(pool);
    const PropertyDesc* desc = FindPropertyDesc(name);
    if (desc && AppliesTo(*desc, *atom)) {
        if (!ChkField(*value, *desc))
            return KORVAT_PROP_WRONG_TYPE;
        SetField(*form, *atom, *desc, *value);
        return KORVAT_PROP_OK;
    }
    // A name the parser would not read back would make the atom's whole
    // free-form text unreadable, and every later set on it fail.
    if (!IsPropertyName(name))
        return KORVAT_PROP_BAD_NAME;
    PropertyMap freeForm;
    if (FreeFormMap(*form, *atom, pool, freeForm))
        return KORVAT_PROP_UNREADABLE;
    const int result = freeForm.contains(name) ? KORVAT_PROP_REPLACED : KORVAT_PROP_ADDED;
    freeForm[name] = value;
    return StoreFreeForm(*form, *atom, freeForm) ? result : KORVAT_PROP_FAILED;
}

} // namespace

std::string KorvatGetPropertyString(KorvatHandle handle, const tagKorvatAtom* atom)
{
    return KorvatGetPropertyString(handle, std::list<tagKorvatAtom*>{const_cast<tagKorvatAtom*>(atom)});
}

std::string KorvatGetPropertyString(KorvatHandle handle, const std::list<tagKorvatAtom*>& atoms)
{
    FormContainer* form = api::CheckForm(handle);
    if (!form || !ArePropertyAtoms(atoms))
        return {};
    const std::vector<const tagKorvatAtom*> list(atoms.begin(), atoms.end());
    CValuePool pool;
    return Write(MergedPropertyMap(*form, list, pool), true);
}

int KorvatSetPropertyString(KorvatHandle handle, tagKorvatAtom* atom, const std::string& text, CPropertyError* error)
{
    return SetText(handle, {atom}, text, true, error);
}

int KorvatSetPropertyString(KorvatHandle handle, const std::list<tagKorvatAtom*>& atoms, const std::string& text,
                            CPropertyError* error)
{
    return SetText(handle, {atoms.begin(), atoms.end()}, text, false, error);
}

char* KorvatGetPropStr(KorvatHandle handle, const tagKorvatAtom* atom)
{
    if (!CheckAtom(handle, atom))
        return nullptr;
    const std::string text = KorvatGetPropertyString(handle, atom);
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

int KorvatSetPropStr(KorvatHandle handle, tagKorvatAtom* atom, const char* text, int* position, const char** message)
{
    CPropertyError error(nullptr, -1);
    if (HH_CHECK(text != nullptr) && KorvatSetPropertyString(handle, atom, text, &error))
        return 1;
    if (position)
        *position = error.position;
    if (message)
        *message = error.message;
    return 0;
}

int KorvatPropGetInt(KorvatHandle handle, const tagKorvatAtom* atom, const char* name, int* value)
{
    return GetValue<CIntValue>(handle, atom, name, [&](const CIntValue& v) {
        if (value)
            *value = v.value;
    });
}

int KorvatPropGetRange(KorvatHandle handle, const tagKorvatAtom* atom, const char* name, int* low, int* high)
{
    return GetValue<CRangeValue>(handle, atom, name, [&](const CRangeValue& v) {
        if (low)
            *low = v.low;
        if (high)
            *high = v.high;
    });
}

int KorvatPropGetString(KorvatHandle handle, const tagKorvatAtom* atom, const char* name, char* buffer, int length)
{
    return GetValue<CStringValue>(handle, atom, name, [&](const CStringValue& v) {
        if (!buffer || length <= 0)
            return;
        const std::size_t room = static_cast<std::size_t>(length);
        const std::size_t n = std::min(v.text.size(), room);
        std::memcpy(buffer, v.text.data(), n);
        std::memset(buffer + n, 0, room - n);
    });
}

int KorvatPropSetInt(KorvatHandle handle, tagKorvatAtom* atom, const char* name, int value)
{
    return SetValue(handle, atom, name, [&](CValuePool& pool) { return pool.MakeInt(value); });
}

int KorvatPropSetRange(KorvatHandle handle, tagKorvatAtom* atom, const char* name, int low, int high)
{
    return SetValue(handle, atom, name, [&](CValuePool& pool) { return pool.MakeRange(low, high); });
}

int KorvatPropSetString(KorvatHandle handle, tagKorvatAtom* atom, const char* name, const char* text)
{
    if (!HH_CHECK(text != nullptr))
        return KORVAT_PROP_FAILED;
    return SetValue(handle, atom, name, [&](CValuePool& pool) { return pool.MakeString(text); });
}
