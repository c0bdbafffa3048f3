#include "value_texts.h"

#include <new>
#include <vector>

#include <baslo/baslo.h>
#include <hh/assertion.h>

#include "../form_container.h"
#include "../run_time_slots.h"
#include "immortal.h"

namespace korvat::api {

namespace {

// Token t names texts[t - 1]; freed places are handed out again.
struct ValueTable {
    std::vector<char*> texts;
    std::vector<uint32_t> unused;
};

ValueTable& Table()
{
    return Immortal<ValueTable>();
}

uint32_t Adopt(char* text)
{
    ValueTable& table = Table();
    if (!table.unused.empty()) {
        const uint32_t token = table.unused.back();
        table.unused.pop_back();
        table.texts[token - 1] = text;
        return token;
    }
    if (table.texts.size() >= UINT32_MAX)
        return 0;
    try {
        table.texts.push_back(text);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return static_cast<uint32_t>(table.texts.size());
}

char** Slot(uint32_t token)
{
    ValueTable& table = Table();
    if (token == 0 || token > table.texts.size() || !table.texts[token - 1])
        return nullptr;
    return &table.texts[token - 1];
}

} // namespace

uint32_t NewValueText(std::size_t length, char*& text)
{
    text = nullptr;
    if (length >= SIZE_MAX)
        return 0;
    auto* block = static_cast<char*>(basloMalloc(length + 1));
    if (!block)
        return 0;
    // The free list is reserved ahead, so that freeing never needs memory.
    try {
        Table().unused.reserve(Table().texts.size() + 1);
    } catch (const std::bad_alloc&) {
        basloFree(block);
        return 0;
    }
    const uint32_t token = Adopt(block);
    if (token == 0) {
        basloFree(block);
        return 0;
    }
    block[length] = '\0';
    text = block;
    return token;
}

const char* ValueText(uint32_t token)
{
    char** slot = Slot(token);
    return slot ? *slot : nullptr;
}

void FreeValueText(uint32_t token)
{
    if (token == 0)
        return;
    char** slot = Slot(token);
    if (!HH_CHECK(slot != nullptr))
        return;
    basloFree(*slot);
    *slot = nullptr;
    Table().unused.push_back(token);
}

std::size_t CountValueTexts()
{
    const ValueTable& table = Table();
    return table.texts.size() - table.unused.size();
}

void ReleaseValue(tagKorvatText& field)
{
    FreeValueText(RunTimeSlot(field));
    ClearRunTimeSlot(field);
}

namespace {

template <typename Pick>
void ReleaseValuesOf(FormContainer& form, Pick pick)
{
    XStack<tagKorvatText>& fields = form.Section<tagKorvatText>();
    for (int i = 0; i < fields.GetCurCnt(); ++i) {
        tagKorvatText& field = fields.GetData()[i];
        if (pick(field))
            ReleaseValue(field);
    }
}

} // namespace

void ReleaseValues(FormContainer& form)
{
    ReleaseValuesOf(form, [](const tagKorvatText&) { return true; });
}

void ReleaseDeletedValues(FormContainer& form)
{
    ReleaseValuesOf(form, [](const tagKorvatText& field) { return (field.head.st & FS_DELETED) != 0; });
}

} // namespace korvat::api
