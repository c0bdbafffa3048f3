// The functions over all values of a form: they walk its text fields, then
// its marks, with the form's one cursor.

#include <cstring>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <hh/assertion.h>
#include <hh/rect16.h>
#include <korvat/korvat.h>

#include "form_check.h"
#include "../atom_id.h"

using namespace korvat;
using namespace korvat::api;
using namespace common::literals;

namespace {

constexpr auto kUndefined = "<не определено>"_cp1251;

// Calls f on every text field, then on every mark, deleted ones included.
template <typename F>
void ForEachValueAtom(FormContainer& form, F&& f)
{
    for (uint32_t kind : {FT_TEXT, FT_MARK}) {
        for (tagKorvatAtom* atom = form.GetFirstAtom(kind); atom; atom = form.GetNextAtom())
            f(atom);
    }
}

// Applies a per-atom step to every value; the AND of its results.
int AllValues(KorvatHandle handle, bool (*step)(KorvatHandle, tagKorvatAtom*))
{
    FormContainer* form = CheckForm(handle);
    if (!form)
        return 0;
    bool all = true;
    ForEachValueAtom(*form, [&](tagKorvatAtom* atom) { all = step(handle, atom) && all; });
    return all ? 1 : 0;
}

// Whether a recognition selection takes in this text field or mark.
bool Selected(const tagKorvatAtom* atom, int selection)
{
    if (atom->tp == FT_MARK)
        return selection == 0 || selection == 2;
    const auto subtype = static_cast<uint16_t>(reinterpret_cast<const tagKorvatText*>(atom)->subtype);
    switch (selection) {
    case 0:
        return true;
    case 1:
        return subtype == 1;
    case 3:
        return subtype == 0;
    case 4:
        return subtype == 2;
    case 5:
        return subtype == 6;
    case 6:
        return subtype == 4;
    default:
        return false;
    }
}

// Where recognition found the field, else the widest zone its restriction
// allows; false when it has neither.
bool RecognitionZone(const tagKorvatAtom* atom, tagRect16& zone)
{
    if (atom->zones & FZ_RECOG) {
        zone = atom->recogRect;
        return true;
    }
    if (atom->zones & FZ_RSTR) {
        const IRstr rstr = atom->rstr;
        zone = tagRect16{rstr.lo.left, rstr.lo.top, rstr.hi.right, rstr.hi.bottom};
        return true;
    }
    return false;
}

void ReportText(KorvatHandle handle, const tagKorvatText& field, int verbose)
{
    const tagKorvatAtom* atom = &field.head;
    if (atom->quality & VQ_UNDEFINED) {
        basloConsole("%s", kUndefined.c_str());
        return;
    }
    const char* value = KorvatGetValue(handle, atom);
    if (!value)
        value = "<...>";
    if (verbose) {
        const int position = atom->worstCharPos;
        const bool inside = position >= 0 && static_cast<std::size_t>(position) < std::strlen(value);
        basloConsole("'%s' (%s) worst (%d):  %c [%d]", value, KorvatGetValComment(handle, atom),
                     atom->worstCharQuality, inside ? value[position] : ' ', position + 1);
    } else {
        basloConsole("[%c] %s = '%s'", atom->quality == 0 ? '+' : '-', IdText(atom->id).text, value);
    }
}

void ReportMark(KorvatHandle handle, const tagKorvatAtom* atom, int verbose)
{
    const IdText id(atom->id);
    const char* value = KorvatGetValue(handle, atom);
    if (!value) {
        basloConsole("%s:\t %s", id.text, kUndefined.c_str());
        return;
    }
    const auto byte = static_cast<unsigned char>(*value);
    basloConsole("%s:\t %s (%d) %s", id.text, byte > 128 ? "[X]" : "[ ]", byte,
                 verbose ? KorvatGetValComment(handle, atom) : "");
}

} // namespace

int KorvatSaveAllValues(KorvatHandle handle)
{
    return AllValues(handle, &KorvatSaveValue);
}

int KorvatRestoreAllValues(KorvatHandle handle)
{
    return AllValues(handle, &KorvatRestoreValue);
}

void KorvatResetAllValues(KorvatHandle handle)
{
    AllValues(handle, [](KorvatHandle form, tagKorvatAtom* atom) {
        KorvatResetValue(form, atom);
        return true;
    });
}

void KorvatGetFrgRecogInfo(KorvatHandle handle, int selection, int* count, tagRect16* rect)
{
    FormContainer* form = CheckForm(handle);
    if (!form || !HH_CHECK(count != nullptr))
        return;
    tagRect16 unit{32767, 32767, -32767, -32767};
    int n = 0;
    ForEachValueAtom(*form, [&](const tagKorvatAtom* atom) {
        tagRect16 zone;
        if (!Selected(atom, selection) || !RecognitionZone(atom, zone))
            return;
        if (Rect16IsInverted(zone))
            return;
        Rect16Unite(unit, zone);
        ++n;
    });
    *count = n;
    if (n != 0 && rect)
        *rect = unit;
}

void KorvatReportValues(KorvatHandle handle, int verbose)
{
    FormContainer* form = CheckForm(handle);
    if (!form)
        return;
    basloConsole("====================================");
    ForEachValueAtom(*form, [&](const tagKorvatAtom* atom) {
        if (atom->tp == FT_MARK) {
            ReportMark(handle, atom, verbose);
            return;
        }
        const auto& field = *reinterpret_cast<const tagKorvatText*>(atom);
        if (static_cast<uint16_t>(field.subtype) <= 100)
            ReportText(handle, field, verbose);
    });
}
