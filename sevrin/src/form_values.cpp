#include "form_values.h"

#include "barcode_field.h"
#include "field_lookup.h"

#include <korvat/atom_records.h>

#include <string>
#include <vector>

namespace sevrin {

namespace {

// Collected first: storing a value must not run inside the form's one
// cursor walk.
std::vector<tagKorvatAtom*> LiveAtoms(FormModel& model, FormHandle form, uint32_t kind)
{
    std::vector<tagKorvatAtom*> atoms;
    ForEachAtom<tagKorvatAtom>(model, form, kind, false, [&](tagKorvatAtom& atom) { atoms.push_back(&atom); });
    return atoms;
}

} // namespace

void CopyValuesIntoForm(FormModel& model, FormHandle form, ValueMap& values,
                        std::optional<std::string_view> barcodeText)
{
    for (tagKorvatAtom* mark : LiveAtoms(model, form, FT_MARK))
        if (LookupFieldValue(values, AtomCaption(*mark), AtomId(*mark)) == "1")
            model.SetValue(form, mark, "\xFF");
    for (tagKorvatAtom* atom : LiveAtoms(model, form, FT_TEXT)) {
        const auto* field = reinterpret_cast<const tagKorvatText*>(atom);
        if (barcodeText && field->subtype == kBarcodeSubtype) {
            model.SetValue(form, atom, std::string(*barcodeText).c_str());
            continue;
        }
        const std::string value = LookupFieldValue(values, AtomCaption(*atom), AtomId(*atom));
        if (!value.empty())
            model.SetValue(form, atom, value.c_str());
    }
}

} // namespace sevrin
