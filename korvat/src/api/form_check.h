#pragma once
// The handle check at the start of every export that takes a form.

#include <source_location>

#include <korvat/korvat.h>

#include "form_registry.h"

namespace korvat::api {

// The open form of `handle`, or NULL after setting the last error and
// writing the trace line of the caller's place: KORVAT_ER_NOFORM when the
// handle names no open form, or the code the form's own operations left,
// which is taken out of the form.
OpenForm* CheckOpenForm(KorvatHandle handle, std::source_location where = std::source_location::current());

// The same, for the many exports that need only the container.
inline FormContainer* CheckForm(KorvatHandle handle, std::source_location where = std::source_location::current())
{
    OpenForm* form = CheckOpenForm(handle, where);
    return form ? form->container.get() : nullptr;
}

} // namespace korvat::api
