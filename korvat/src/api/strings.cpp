// The form's pooled strings by handle, and the texts of labels.

#include <hh/assertion.h>
#include <korvat/korvat.h>

#include "form_check.h"
#include "last_error.h"

using namespace korvat;
using namespace korvat::api;

int KorvatGetStrLen(KorvatHandle handle, int str, int16_t* length)
{
    FormContainer* form = CheckForm(handle);
    if (!form)
        return 0;
    if (!form->IsStrHandle(str)) {
        Trace();
        return 0;
    }
    if (length)
        *length = static_cast<int16_t>(form->GetStrLen(str));
    return 1;
}

int KorvatGetStr(KorvatHandle handle, int str, char* buffer)
{
    FormContainer* form = CheckForm(handle);
    if (!form || !HH_CHECK(buffer != nullptr))
        return 0;
    return form->GetStr(str, buffer, nullptr);
}

const char* KorvatGetStrPtr(KorvatHandle handle, int str)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetStrPtr(str) : nullptr;
}

int KorvatGetStrFileOffset(KorvatHandle handle, int str, int32_t* offset)
{
    FormContainer* form = CheckForm(handle);
    if (!form)
        return 0;
    int at = 0;
    if (!form->GetStrFileOffset(str, &at))
        return 0;
    if (offset)
        *offset = at;
    return 1;
}

int KorvatAddStr(KorvatHandle handle, const char* text, int length)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->AddStr(text, length) : 0;
}

int32_t KorvatSetStr(KorvatHandle handle, int32_t str, char* text, int16_t length)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->SetStr(str, text, length) : 0;
}

const char* KorvatGetAtomText(KorvatHandle handle, const tagKorvatAtom* atom)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetAtomText(atom) : nullptr;
}

int KorvatSetAtomText(KorvatHandle handle, tagKorvatAtom* atom, const char* text)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->SetAtomText(atom, text) : 0;
}
