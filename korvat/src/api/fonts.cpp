// The form's font records; number 0 is the default font of the defaults
// record.

#include <cstring>

#include <hh/assertion.h>
#include <korvat/korvat.h>

#include "form_check.h"
#include "last_error.h"

using namespace korvat;
using namespace korvat::api;

int KorvatGetFont(KorvatHandle handle, int number, tagKorvatFont* buffer)
{
    FormContainer* form = CheckForm(handle);
    if (!form || !HH_CHECK(buffer != nullptr))
        return 0;
    const tagKorvatFont* font = form->GetFont(number);
    if (!font)
        return 0;
    std::memmove(static_cast<void*>(buffer), font, sizeof *buffer);
    return 1;
}

int KorvatSetFont(KorvatHandle handle, int number, const tagKorvatFont* record)
{
    FormContainer* form = CheckForm(handle);
    if (!form || !HH_CHECK(record != nullptr))
        return 0;
    tagKorvatFont* font = form->GetFont(number);
    if (!font) {
        Trace();
        return 0;
    }
    std::memmove(static_cast<void*>(font), record, sizeof *font);
    form->SetModified();
    return 1;
}

int KorvatFindFont(KorvatHandle handle, const char* name)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->FindFont(name) : 0;
}

int KorvatAddFont(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->AddFont() : 0;
}
