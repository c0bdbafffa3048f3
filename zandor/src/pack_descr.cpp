// The pack description, the texts of the heap as callers see them, the
// suppressed-rules list of each page and the options.

#include <algorithm>
#include <cstring>

#include "name_texts.h"
#include "report.h"
#include "zandor_pack.h"

namespace {

constexpr int kListHead = sizeof tagZandorPageDescr::suppressedHead;

} // namespace

int ZandorPack::GetPackDescr(void* buffer)
{
    if (!RequireOpen())
        return 0;
    if (buffer)
        std::memcpy(buffer, &header.descr, sizeof header.descr);
    return 1;
}

int ZandorPack::SetPackDescr(const void* descr)
{
    if (!RequireOpen())
        return 0;
    if (descr) {
        std::memcpy(&header.descr, descr, sizeof header.descr);
        // The slot may designate this pack's own name text: copy through a
        // buffer of its own.
        if (const char* text = zandor::NameText(header.descr.name)) {
            char copy[sizeof name] = {};
            std::memcpy(copy, text, strnlen(text, sizeof name - 1));
            std::memcpy(name, copy, sizeof name);
        }
        header.descr.name = nameToken;
    }
    Commit commit(*this);
    return WriteHeader();
}

const char* ZandorPack::TextGet(int32_t handle, uint32_t* length)
{
    int stored = 0;
    const char* text = heap.Get(handle, &stored);
    if (text && length)
        *length = static_cast<uint32_t>(stored);
    return text;
}

int32_t ZandorPack::TextNew(const char* text)
{
    Commit commit(*this);
    return heap.New(text, -1);
}

int32_t ZandorPack::TextUpdate(int32_t handle, const char* text, const char* oldText)
{
    Commit commit(*this);
    return heap.Update(handle, text, -1, oldText, -1);
}

int ZandorPack::TextDelete(int32_t handle)
{
    Commit commit(*this);
    return heap.Delete(handle);
}

// A page that never had a list gets one made of its inline head. The head
// in the page's description is the authority for the first 16 bytes.
const char* ZandorPack::GetSuppressedList(int32_t page, int32_t* length)
{
    tagZandorPage record;
    if (!RequireOpen() || !ReadRecord(kPages, page, record))
        return nullptr;
    Commit commit(*this);
    if (record.hSuppressed == 0) {
        const int32_t handle =
            heap.New(reinterpret_cast<const char*>(record.descr.suppressedHead), kListHead);
        if (handle == 0) {
            ZANDOR_FAIL();
            return nullptr;
        }
        record.hSuppressed = static_cast<uint32_t>(handle);
        if (!WriteRecord(kPages, page, record))
            return nullptr;
    }
    int stored = 0;
    const char* list = heap.Get(static_cast<int32_t>(record.hSuppressed), &stored);
    if (!list) {
        ZANDOR_FAIL();
        return nullptr;
    }
    if (!ZANDOR_CHECK(stored >= kListHead))
        return nullptr;
    // The text lies in the heap's own buffer, which the heap lends out.
    std::memcpy(const_cast<char*>(list), record.descr.suppressedHead, kListHead);
    if (length)
        *length = stored;
    return list;
}

int ZandorPack::SetSuppressedList(int32_t page, const void* bytes, int32_t length)
{
    tagZandorPage record;
    if (!RequireOpen() || !ZANDOR_CHECK(bytes != nullptr) || !ZANDOR_CHECK(length > 0)
        || !ReadRecord(kPages, page, record))
        return 0;
    const char* list = static_cast<const char*>(bytes);
    Commit commit(*this);
    const int32_t handle = record.hSuppressed != 0
        ? heap.Update(static_cast<int32_t>(record.hSuppressed), list, length, nullptr, -1)
        : heap.New(list, length);
    if (handle == 0) {
        ZANDOR_FAIL();
        return 0;
    }
    record.hSuppressed = static_cast<uint32_t>(handle);
    std::memcpy(record.descr.suppressedHead, list, static_cast<size_t>(std::min(length, kListHead)));
    return WriteRecord(kPages, page, record);
}

uint32_t ZandorPack::SetOptions(uint32_t word)
{
    const uint32_t previous = options;
    options = word;
    return previous;
}
