// Copies of the form's header records, its folder and the recognised line
// skew.

#include <cstring>

#include <hh/assertion.h>
#include <korvat/korvat.h>

#include "form_check.h"
#include "../run_time_slots.h"

using namespace korvat;
using namespace korvat::api;

namespace {

template <typename Record>
Record* CopyOut(Record& own, Record* buffer)
{
    if (!buffer)
        return &own;
    std::memmove(static_cast<void*>(buffer), &own, sizeof own);
    return buffer;
}

// What a caller's header may not change: the record counts, which the form
// file's reader checks against the blocks, the form's own kind, and the
// run-time slots of the templates, which never hold anything.
void KeepInvariants(FormContainer& form)
{
    tagKorvatInfo& info = *form.Info();
    tagKorvatTotals& totals = info.totals;
    totals.lines = static_cast<uint16_t>(form.Count<tagKorvatLine>());
    totals.labels = static_cast<uint16_t>(form.Count<tagKorvatLabel>());
    totals.texts = static_cast<uint16_t>(form.Count<tagKorvatText>());
    totals.marks = static_cast<uint16_t>(form.Count<tagKorvatMark>());
    totals.picts = static_cast<uint16_t>(form.Count<tagKorvatPict>());
    totals.links = static_cast<uint16_t>(form.Count<tagKorvatLink>());
    totals.blocks = static_cast<uint16_t>(form.Count<tagKorvatBlock>());
    totals.rpls = static_cast<uint16_t>(form.Count<tagKorvatRpl>());
    totals.fonts = static_cast<uint16_t>(form.Count<tagKorvatFont>());
    info.form.tp = FT_FORM;
    ClearRunTimeSlot(info.defaults.text);
    ClearRunTimeSlot(info.defaults.pict);
}

// Replaces one of the header's records (NULL: nothing) and marks the form
// modified. The record may be the form's own.
template <typename Record>
void CopyIn(FormContainer& form, Record& own, const Record* record)
{
    if (record)
        std::memmove(static_cast<void*>(&own), record, sizeof own);
    KeepInvariants(form);
    form.SetModified();
}

} // namespace

tagKorvatInfo* KorvatGetInfo(KorvatHandle handle, tagKorvatInfo* buffer)
{
    FormContainer* form = CheckForm(handle);
    return form ? CopyOut(*form->Info(), buffer) : nullptr;
}

void KorvatSetInfo(KorvatHandle handle, const tagKorvatInfo* record)
{
    if (FormContainer* form = CheckForm(handle))
        CopyIn(*form, *form->Info(), record);
}

tagKorvatTotals* KorvatGetTotals(KorvatHandle handle, tagKorvatTotals* buffer)
{
    FormContainer* form = CheckForm(handle);
    return form ? CopyOut(*form->Totals(), buffer) : nullptr;
}

void KorvatSetTotals(KorvatHandle handle, const tagKorvatTotals* record)
{
    if (FormContainer* form = CheckForm(handle))
        CopyIn(*form, *form->Totals(), record);
}

tagKorvatDefaults* KorvatGetDefaults(KorvatHandle handle, tagKorvatDefaults* buffer)
{
    FormContainer* form = CheckForm(handle);
    return form ? CopyOut(*form->Defaults(), buffer) : nullptr;
}

void KorvatSetDefaults(KorvatHandle handle, const tagKorvatDefaults* record)
{
    if (FormContainer* form = CheckForm(handle))
        CopyIn(*form, *form->Defaults(), record);
}

const char* KorvatGetPathName(KorvatHandle handle)
{
    OpenForm* form = CheckOpenForm(handle);
    return form ? static_cast<const char*>(form->folder) : nullptr;
}

void KorvatSetPathName(KorvatHandle handle, const char* path)
{
    OpenForm* form = CheckOpenForm(handle);
    if (form && HH_CHECK(path != nullptr))
        form->folder.Set(path);
}

int KorvatGetRecogLineSkew(KorvatHandle handle)
{
    // Zeroed first: a form that fails the check gives skew 0, not stack bytes.
    tagKorvatInfo fi{};
    if (!KorvatGetInfo(handle, &fi))
        return 0;
    HH_CHECK(fi.recog_step >= FI_RS_LINKED);
    return fi.recogLineSkew;
}

void KorvatSetRecogLineSkew(KorvatHandle handle, int skew)
{
    tagKorvatInfo fi{};
    if (!KorvatGetInfo(handle, &fi))
        return;
    fi.recogLineSkew = skew;
    KorvatSetInfo(handle, &fi);
}
