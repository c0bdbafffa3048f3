#pragma once
// What the printing library asks of the form model, in one place. The
// library reaches forms only through this, so the registry can be tested
// with forms made in memory and the form library's calls are bound once.

#include <korvat/atom.h>
#include <korvat/form_info.h>
#include <korvat/table_records.h>

#include <cstdint>

namespace sevrin {

// A form handle of the form model; 0 is none.
using FormHandle = uint32_t;

class FormModel {
public:
    virtual ~FormModel() = default;

    virtual FormHandle Open(const char* path) = 0;
    // Closes the form and sets *form to 0.
    virtual void Close(FormHandle* form) = 0;
    virtual void RestoreAllValues(FormHandle form) = 0;
    virtual void ResetAllValues(FormHandle form) = 0;
    // The form's one cursor, deleted atoms included; nullptr at the end.
    virtual tagKorvatAtom* FirstAtom(FormHandle form, uint32_t kind) = 0;
    virtual tagKorvatAtom* NextAtom(FormHandle form) = 0;
    virtual bool IsAtomDeleted(FormHandle form, const tagKorvatAtom* atom) = 0;
    virtual const char* StrPtr(FormHandle form, int handle) = 0;
    // Stores a text field's or a mark's value in the open form, as the
    // converters read it.
    virtual void SetValue(FormHandle form, tagKorvatAtom* atom, const char* text) = 0;
    // The form file's folder, ending with a separator.
    virtual const char* PathName(FormHandle form) = 0;
    // false, and *info untouched, when the form fails the handle check.
    virtual bool Info(FormHandle form, tagKorvatInfo* info) = 0;
    // false, and *font untouched, for a number the form does not hold.
    virtual bool Font(FormHandle form, int number, tagKorvatFont* font) = 0;
};

// Calls visit(record) for every atom of `kind` in the form's order, deleted
// ones only when `deletedToo`; Record is the kind's record type.
template <typename Record, typename Visit>
void ForEachAtom(FormModel& model, FormHandle form, uint32_t kind, bool deletedToo, Visit&& visit)
{
    for (tagKorvatAtom* atom = model.FirstAtom(form, kind); atom != nullptr; atom = model.NextAtom(form))
        if (atom->tp == kind && (deletedToo || !model.IsAtomDeleted(form, atom)))
            visit(*reinterpret_cast<Record*>(atom));
}

// The model in use: the form library's own unless a test put in another.
FormModel& CurrentFormModel();
// nullptr goes back to the form library's own.
void UseFormModel(FormModel* model);

} // namespace sevrin
