#pragma once
// Copies a form type's values into its open form, because the converters
// (PDF, HTML, pack) read the values from the form itself.

#include "form_model.h"
#include "value_store.h"

#include <optional>
#include <string_view>

namespace sevrin {

// Marks whose value is exactly "1" become checked (the one character 0xFF);
// text fields with a non-empty value get it. With `barcodeText`, barcode
// fields get that text instead of their own value. Deleted atoms and other
// marks are left as the form holds them.
void CopyValuesIntoForm(FormModel& model, FormHandle form, ValueMap& values,
                        std::optional<std::string_view> barcodeText = std::nullopt);

} // namespace sevrin
