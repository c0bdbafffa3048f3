#include "form_model.h"

namespace sevrin {

// Defined beside the binding to the form library.
FormModel& FormLibraryModel();

namespace {
FormModel* g_model = nullptr;
}

FormModel& CurrentFormModel() { return g_model ? *g_model : FormLibraryModel(); }

void UseFormModel(FormModel* model) { g_model = model; }

} // namespace sevrin
