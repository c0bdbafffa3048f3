// The form model as the form library exports it.

#include "form_model.h"

#include <korvat/korvat.h>

namespace sevrin {

namespace {

class KorvatFormModel final : public FormModel {
public:
    FormHandle Open(const char* path) override { return KorvatOpen(path); }
    void Close(FormHandle* form) override { KorvatClose(form); }
    void RestoreAllValues(FormHandle form) override { KorvatRestoreAllValues(form); }
    void ResetAllValues(FormHandle form) override { KorvatResetAllValues(form); }
    tagKorvatAtom* FirstAtom(FormHandle form, uint32_t kind) override
    {
        return KorvatGetFirstAtom(form, static_cast<int>(kind));
    }
    tagKorvatAtom* NextAtom(FormHandle form) override { return KorvatGetNextAtom(form); }
    bool IsAtomDeleted(FormHandle form, const tagKorvatAtom* atom) override
    {
        return KorvatIsAtomDeleted(form, atom) != 0;
    }
    const char* StrPtr(FormHandle form, int handle) override { return KorvatGetStrPtr(form, handle); }
    void SetValue(FormHandle form, tagKorvatAtom* atom, const char* text) override
    {
        KorvatSetValue(form, atom, text);
    }
    const char* PathName(FormHandle form) override { return KorvatGetPathName(form); }
    bool Info(FormHandle form, tagKorvatInfo* info) override { return KorvatGetInfo(form, info) != nullptr; }
    bool Font(FormHandle form, int number, tagKorvatFont* font) override
    {
        return KorvatGetFont(form, number, font) != 0;
    }
};

} // namespace

FormModel& FormLibraryModel()
{
    static KorvatFormModel model;
    return model;
}

} // namespace sevrin
