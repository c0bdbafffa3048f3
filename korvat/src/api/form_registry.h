#pragma once
// The forms that are open, by handle. A handle is a number, never an
// address: a closed or made-up handle finds nothing instead of touching
// freed memory, and handles are not handed out again while the counter
// lasts (2^32 opens).

#include <memory>

#include <hh/pathrecord.h>
#include <korvat/korvat.h>

#include "../form_container.h"

namespace korvat::api {

struct OpenForm {
    explicit OpenForm(std::unique_ptr<FormContainer> form) : container(std::move(form)) {}
    // The values of the text fields go with the form.
    ~OpenForm();
    OpenForm(const OpenForm&) = delete;
    OpenForm& operator=(const OpenForm&) = delete;

    std::unique_ptr<FormContainer> container;
    PathRecord folder; // the form file's folder, ending with a separator
};

// Takes the form over: its new handle, or 0 when memory runs out (the form
// is then freed).
KorvatHandle RegisterForm(std::unique_ptr<OpenForm> form);
// The form of a handle; NULL when the handle names no open form.
OpenForm* FindForm(KorvatHandle handle);
// Frees the form of a handle with its values.
void UnregisterForm(KorvatHandle handle);

} // namespace korvat::api
