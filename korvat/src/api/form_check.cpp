#include "form_check.h"

#include "last_error.h"

namespace korvat::api {

OpenForm* CheckOpenForm(KorvatHandle handle, std::source_location where)
{
    OpenForm* form = FindForm(handle);
    if (!form) {
        SetLastError(KORVAT_ER_NOFORM, where);
        return nullptr;
    }
    if (form->container->HasError()) {
        SetLastError(form->container->TakeError(), where);
        return nullptr;
    }
    return form;
}

} // namespace korvat::api
