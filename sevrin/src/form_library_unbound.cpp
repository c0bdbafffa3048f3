// Stands in for the binding to the form library's exported functions until
// they are available: no form opens, so every registration fails with -1 and
// nothing is printed, rather than pretending to work.
// Remaining step: korvat_form_model.cpp, the same class over KorvatOpen,
// KorvatClose, KorvatRestoreAllValues, KorvatResetAllValues,
// KorvatGetFirstAtom, KorvatGetNextAtom, KorvatIsAtomDeleted,
// KorvatGetStrPtr, KorvatGetPathName and KorvatGetInfo.

#include "form_model.h"

namespace sevrin {

namespace {

class UnboundFormModel final : public FormModel {
public:
    FormHandle Open(const char*) override { return 0; }
    void Close(FormHandle* form) override { *form = 0; }
    void RestoreAllValues(FormHandle) override {}
    void ResetAllValues(FormHandle) override {}
    tagKorvatAtom* FirstAtom(FormHandle, uint32_t) override { return nullptr; }
    tagKorvatAtom* NextAtom(FormHandle) override { return nullptr; }
    bool IsAtomDeleted(FormHandle, const tagKorvatAtom*) override { return true; }
    const char* StrPtr(FormHandle, int) override { return nullptr; }
    const char* PathName(FormHandle) override { return nullptr; }
    bool Info(FormHandle, tagKorvatInfo*) override { return false; }
    bool Font(FormHandle, int, tagKorvatFont*) override { return false; }
};

} // namespace

FormModel& FormLibraryModel()
{
    static UnboundFormModel model;
    return model;
}

} // namespace sevrin
