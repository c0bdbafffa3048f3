// The form's texts through 1-based string handles (handle h is pool index
// h - 1; 0 means no text), and the texts of labels.

#include <algorithm>
#include <cstring>

#include <hh/assertion.h>

#include "form_container.h"

namespace korvat {

namespace {

// The length to store for `text`: its own for -1. Texts longer than a 16-bit
// length cannot be kept whole, so they are refused rather than cut.
bool TextLength(const char* text, int& length)
{
    if (length == -1)
        length = static_cast<int>(std::min<std::size_t>(std::strlen(text), 0x10000));
    return HH_CHECK(length >= 0 && length <= 0xFFFF);
}

} // namespace

bool FormContainer::IsStrHandle(int handle) const
{
    return handle > 0 && strings.IsHandleValid(handle - 1);
}

int FormContainer::GetStr(int handle, char* buffer, int* length)
{
    if (!IsStrHandle(handle)) {
        HH_REPORT_FAILURE();
        return 0;
    }
    if (length)
        *length = strings.StrLen(handle - 1);
    return strings.StrCpy(handle - 1, buffer);
}

const char* FormContainer::GetStrPtr(int handle) const
{
    return IsStrHandle(handle) ? strings.StrPtr(handle - 1) : nullptr;
}

int FormContainer::GetStrLen(int handle) const
{
    if (!HH_CHECK(IsStrHandle(handle)))
        return 0;
    return strings.StrLen(handle - 1);
}

int FormContainer::GetStrFileOffset(int handle, int* offset) const
{
    if (!HH_CHECK(IsStrHandle(handle)))
        return 0;
    return strings.FileOffset(handle - 1, offset);
}

int FormContainer::AddStr(const char* text, int length)
{
    if (!HH_CHECK(text != nullptr))
        return 0;
    modified = 1;
    int index = 0;
    if (!TextLength(text, length) || !strings.Push(text, length, &index))
        return 0;
    return index + 1;
}

int FormContainer::SetStr(int handle, const char* text, int length)
{
    if (!HH_CHECK(text != nullptr))
        return 0;
    if (handle == 0)
        return AddStr(text, length);
    if (!HH_CHECK(IsStrHandle(handle)) || !TextLength(text, length))
        return 0;
    int index = handle - 1;
    if (!HH_CHECK(strings.Replace(text, length, &index)))
        return 0;
    modified = 1;
    return index + 1;
}

const char* FormContainer::GetAtomText(const tagKorvatAtom* label) const
{
    if (!HH_CHECK(label != nullptr) || !HH_CHECK(label->tp == FT_LABEL))
        return nullptr;
    return GetStrPtr(StoredHandle(reinterpret_cast<const tagKorvatLabel*>(label)->str));
}

int FormContainer::SetAtomText(tagKorvatAtom* atom, const char* text)
{
    if (!HH_CHECK(atom != nullptr))
        return 0;
    if (atom->tp != FT_LABEL) {
        HH_REPORT_FAILURE();
        return 0;
    }
    auto* label = reinterpret_cast<tagKorvatLabel*>(atom);
    // The new text is stored before the old one is blanked: it may be that
    // very text, and a text that cannot be stored leaves the label as it was.
    int added = 0;
    if (text && (added = AddStr(text, -1)) == 0)
        return 0;
    const int old = StoredHandle(label->str);
    if (IsStrHandle(old))
        strings.StrDelete(old - 1);
    label->str = static_cast<uint32_t>(added);
    modified = 1;
    return 1;
}

} // namespace korvat
