#include "registry.h"

#include "field_lookup.h"
#include "hand_print_params.h"
#include "pictures.h"
#include "sevrin/sevrin.h"

#include <korvat/form_info.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace sevrin {

namespace {

std::array<FormHandle, kSlotCount>& Slots()
{
    static std::array<FormHandle, kSlotCount> slots{};
    return slots;
}

bool InRange(int type) { return type >= 0 && type < kSlotCount; }

// Values of the form that held the slot before must not print on this one.
void ClearValues(int type)
{
    if (ValueMap* values = SlotValues(type))
        values->clear();
}

// Writes as much of `text` as `size` bytes hold, always ending it.
void CopyBounded(std::string_view text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

} // namespace

FormHandle SlotForm(int type) { return InRange(type) ? Slots()[static_cast<std::size_t>(type)] : 0; }

int FirstFreeSlot()
{
    for (int type = 0; type < kSlotCount; ++type)
        if (Slots()[static_cast<std::size_t>(type)] == 0)
            return type;
    return -1;
}

void SetSlotForm(int type, FormHandle form)
{
    if (InRange(type))
        Slots()[static_cast<std::size_t>(type)] = form;
}

} // namespace sevrin

using namespace sevrin;

extern "C" {

int Sevrin_RegisterFormType(const char* path)
{
    if (path == nullptr)
        return -1;
    FormModel& model = CurrentFormModel();
    FormHandle form = model.Open(path);
    if (form == 0)
        return -1;
    model.RestoreAllValues(form);
    model.ResetAllValues(form);
    PreloadPictures(model, form);
    const int type = FirstFreeSlot();
    if (type < 0) {
        // Nobody could ever reach this form again: give it back whole.
        FreePictures(model, form);
        model.Close(&form);
        return -1;
    }
    SetSlotForm(type, form);
    ClearValues(type);
    return type;
}

int Sevrin_UnRegisterFormType(int type)
{
    FormHandle form = SlotForm(type);
    if (form == 0)
        return 0;
    FormModel& model = CurrentFormModel();
    model.ResetAllValues(form);
    FreePictures(model, form);
    model.Close(&form);
    ResetHandPrintFraming(type);
    SetSlotForm(type, 0);
    ClearValues(type);
    return 1;
}

int Sevrin_SetFormRecvs(int type, const char* const* names, int nameCount, const char* const* values,
                        int valueCount)
{
    const FormHandle form = SlotForm(type);
    if (form == 0)
        return 0;
    CurrentFormModel().ResetAllValues(form);
    if (names == nullptr || values == nullptr)
        return 1;
    ValueMap& map = *SlotValues(type);
    const int pairs = std::min(nameCount, valueCount);
    for (int i = 0; i < pairs; ++i) {
        if (names[i] == nullptr || names[i][0] == '\0')
            continue;
        map[names[i]] = values[i] ? values[i] : "";
    }
    return 1;
}

void Sevrin_GetFormTypeName(int type, char* buffer, int size)
{
    const FormHandle form = SlotForm(type);
    if (form == 0)
        return;
    tagKorvatInfo info{};
    if (!CurrentFormModel().Info(form, &info))
        return;
    std::string name(FixedText(info.pageId, sizeof info.pageId));
    name += '.';
    name += FixedText(info.form.id, sizeof info.form.id);
    CopyBounded(name, buffer, size);
}

void Sevrin_GetFormTypeNameEx(int type, char* name, int nameSize, char* pageId, int pageIdSize)
{
    Sevrin_GetFormTypeName(type, name, nameSize);
    const FormHandle form = SlotForm(type);
    if (form == 0)
        return;
    tagKorvatInfo info{};
    if (CurrentFormModel().Info(form, &info))
        CopyBounded(FixedText(info.pageId, sizeof info.pageId), pageId, pageIdSize);
}

void Sevrin_SetHndPrnFldPrnParams(int type, HandPrintParams params) { SetHandPrintParams(type, params); }

int Sevrin_GetHndPrnFldPrnParams(int type, int32_t* buffer)
{
    if (buffer == nullptr || SlotForm(type) == 0)
        return 0;
    const HandPrintParams params = HandPrintParamsOf(type);
    std::memcpy(buffer, params.values, sizeof params.values);
    return 1;
}

} // extern "C"
