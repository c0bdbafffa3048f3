#include "atom_properties.h"

#include <baslo/baslo.h>
#include <hh/assertion.h>
#include <korvat/fixed_text.h>
#include <korvat/property/property_text.h>

#include "../form_container.h"
#include "property_desc.h"

namespace korvat {

namespace {

bool IsOld(const CValue* value)
{
    return dynamic_cast<const COldValue*>(value) != nullptr;
}

void ReportUnreadable(const tagKorvatAtom& atom, const CPropertyError& error)
{
    const std::string id(FixedText(atom.id));
    basloConsole("Properties of '%s': %s at %d of the stored text", id.c_str(), error.message,
                 static_cast<int>(error.position));
}

PropertyMap BuiltInMap(FormContainer& form, const tagKorvatAtom& atom, CValuePool& pool)
{
    PropertyMap map;
    for (const PropertyDesc& desc : PropertyTable())
        if (AppliesTo(desc, atom))
            map.emplace(desc.name, GetField(form, atom, desc, pool));
    return map;
}

// The first built-in name whose value has the wrong class, for every kind.
std::optional<CPropertyError> CheckClasses(const PropertyMap& map)
{
    for (const PropertyDesc& desc : PropertyTable()) {
        auto entry = map.find(desc.name);
        if (entry != map.end() && !ChkField(*entry->second, desc))
            return CPropertyError(kInvalidPropertyType, entry->second->position);
    }
    return std::nullopt;
}

void SetBuiltIns(FormContainer& form, tagKorvatAtom& atom, const PropertyMap& map)
{
    for (const PropertyDesc& desc : PropertyTable()) {
        auto entry = map.find(desc.name);
        if (entry == map.end() || !AppliesTo(desc, atom) || IsOld(entry->second))
            continue;
        if (HH_CHECK(ChkField(*entry->second, desc)))
            SetField(form, atom, desc, *entry->second);
    }
}

// The free-form properties named in the text, each keeping the atom's own
// value where the text says "?" or repeats it; a name the atom lacks is
// added only when the text gives it a plain value.
PropertyMap MergeFreeForm(const tagKorvatAtom& atom, const PropertyMap& wanted, const PropertyMap& old)
{
    PropertyMap merged;
    for (const auto& [name, value] : wanted) {
        const PropertyDesc* desc = FindPropertyDesc(name);
        if (desc && AppliesTo(*desc, atom))
            continue;
        auto kept = old.find(name);
        if (kept == old.end()) {
            if (!IsOld(value) && !value->partial)
                merged.emplace(name, value);
        } else if (IsOld(value) || value->Equals(*kept->second)) {
            merged.emplace(name, kept->second);
        } else {
            merged.emplace(name, value);
        }
    }
    return merged;
}

} // namespace

std::string_view FreeFormText(const FormContainer& form, const tagKorvatAtom& atom)
{
    const uint32_t stored = atom.propStr;
    if (stored == 0)
        return {};
    const char* text = form.GetStrPtr(FormContainer::StoredHandle(stored));
    return text ? text : "";
}

std::optional<CPropertyError> FreeFormMap(const FormContainer& form, const tagKorvatAtom& atom, CValuePool& pool,
                                          PropertyMap& map)
{
    ParsedProperties parsed = ParseProperties(FreeFormText(form, atom), pool);
    map = std::move(parsed.map);
    return parsed.error;
}

bool StoreFreeForm(FormContainer& form, tagKorvatAtom& atom, const PropertyMap& map)
{
    const std::string text = Write(map, false);
    const int handle = form.AddStr(text.c_str(), static_cast<int>(text.size()));
    if (!HH_CHECK(handle != 0))
        return false;
    atom.propStr = static_cast<uint32_t>(handle);
    return true;
}

PropertyMap AtomPropertyMap(FormContainer& form, const tagKorvatAtom& atom, CValuePool& pool)
{
    PropertyMap map = BuiltInMap(form, atom, pool);
    PropertyMap freeForm;
    if (auto error = FreeFormMap(form, atom, pool, freeForm))
        ReportUnreadable(atom, *error);
    map.insert(freeForm.begin(), freeForm.end()); // a built-in value wins
    return map;
}

PropertyMap MergedPropertyMap(FormContainer& form, std::span<const tagKorvatAtom* const> atoms, CValuePool& pool)
{
    if (atoms.empty())
        return {};
    PropertyMap merged = AtomPropertyMap(form, *atoms.front(), pool);
    for (const tagKorvatAtom* atom : atoms.subspan(1)) {
        PropertyMap next = AtomPropertyMap(form, *atom, pool);
        PropertyMap result = merged;
        for (const auto& [name, value] : next) {
            auto have = merged.find(name);
            if (have == merged.end()) {
                value->partial = true;
                result[name] = value;
            } else if (IsOld(have->second)) {
                // already differs
            } else if (!IsOld(value) && value->Equals(*have->second)) {
                // the same so far
            } else {
                // An old value keeps the partial mark of the value it stands for.
                COldValue* differs = pool.MakeOld();
                differs->partial = have->second->partial;
                result[name] = differs;
            }
        }
        for (auto& [name, value] : result)
            if (!next.contains(name))
                value->partial = true;
        merged = std::move(result);
    }
    return merged;
}

std::optional<CPropertyError> SetPropertyText(FormContainer& form, std::span<tagKorvatAtom* const> atoms,
                                              std::string_view text, bool oneAtom)
{
    CValuePool pool;
    ParsedProperties parsed = ParseProperties(text, pool);
    if (!parsed.ok())
        return parsed.error;
    if (auto error = CheckClasses(parsed.map))
        return error;
    for (tagKorvatAtom* atom : atoms) {
        SetBuiltIns(form, *atom, parsed.map);
        PropertyMap old;
        if (auto error = FreeFormMap(form, *atom, pool, old)) {
            if (oneAtom)
                return error;
            ReportUnreadable(*atom, *error);
        }
        StoreFreeForm(form, *atom, MergeFreeForm(*atom, parsed.map, old));
    }
    return std::nullopt;
}

} // namespace korvat
