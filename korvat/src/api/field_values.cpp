// The value of one text field or mark, its quality word, comment and
// filling rectangle. None of these reads the form handle: the atom is the
// record of an open form.

#include <cstdio>
#include <cstring>
#include <string_view>

#include <hh/assertion.h>
#include <hh/rect16.h>
#include <korvat/fixed_text.h>
#include <korvat/korvat.h>

#include "last_error.h"
#include "value_texts.h"

using namespace korvat;
using namespace korvat::api;

namespace {

// A value too long for the saved-value slot keeps its first characters and
// ends with this mark, so that a restored value shows it was cut.
constexpr std::string_view kCutMark = "[...]";
constexpr std::size_t kCutKeeps = KORVAT_SAVED_VALUE_LEN - 1 - kCutMark.size(); // 243

tagKorvatText* AsText(tagKorvatAtom* atom)
{
    return atom->tp == FT_TEXT ? reinterpret_cast<tagKorvatText*>(atom) : nullptr;
}

const tagKorvatText* AsText(const tagKorvatAtom* atom)
{
    return atom->tp == FT_TEXT ? reinterpret_cast<const tagKorvatText*>(atom) : nullptr;
}

// A copy of `text` as the field's value. '<' and '>' become '"'.
bool SetTextValue(tagKorvatText& field, const char* text)
{
    ReleaseValue(field);
    const std::size_t length = std::strlen(text);
    char* copy = nullptr;
    const uint32_t token = NewValueText(length, copy);
    if (!token)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        copy[i] = text[i] == '<' || text[i] == '>' ? '"' : text[i];
    field.valueToken = token;
    if (length < static_cast<uint16_t>(field.minChars))
        field.head.quality |= VQ_TOO_SHORT;
    return true;
}

} // namespace

const char* KorvatGetValue(KorvatHandle, const tagKorvatAtom* atom)
{
    if (!HH_CHECK(atom != nullptr) || (atom->quality & VQ_UNDEFINED))
        return nullptr;
    switch (atom->tp) {
    case FT_TEXT:
        return ValueText(AsText(atom)->valueToken);
    case FT_MARK:
        return reinterpret_cast<const char*>(&reinterpret_cast<const tagKorvatMark*>(atom)->value);
    default:
        return nullptr;
    }
}

int KorvatSetValue(KorvatHandle, tagKorvatAtom* atom, const char* text)
{
    if (!HH_CHECK(atom != nullptr) || !HH_CHECK(text != nullptr))
        return 0;
    if (tagKorvatText* field = AsText(atom); field && !SetTextValue(*field, text)) {
        // Without its copy the field has no value; saying it is defined
        // would pass an empty value off as the operator's.
        atom->quality |= VQ_UNDEFINED;
        SetLastError(KORVAT_ER_NOMEMORY);
        return 0;
    }
    if (atom->tp == FT_MARK)
        reinterpret_cast<tagKorvatMark*>(atom)->value = static_cast<uint8_t>(text[0]);
    atom->quality &= ~VQ_UNDEFINED;
    return 1;
}

void KorvatResetValue(KorvatHandle, tagKorvatAtom* atom)
{
    if (!HH_CHECK(atom != nullptr))
        return;
    atom->quality = (atom->quality & VQ_KEPT) ? VQ_KEPT : VQ_UNDEFINED;
    // A mark keeps its byte; the quality hides it.
    if (tagKorvatText* field = AsText(atom)) {
        field->valueExtra = 0;
        ReleaseValue(*field);
    }
}

bool KorvatSaveValue(KorvatHandle handle, tagKorvatAtom* atom)
{
    if (!HH_CHECK(atom != nullptr))
        return false;
    tagKorvatText* field = AsText(atom);
    if (!field)
        return true;
    const char* value = KorvatGetValue(handle, atom);
    std::memset(field->savedValue, 0, sizeof field->savedValue);
    if (!value)
        return true;
    const std::size_t length = std::strlen(value);
    if (length < sizeof field->savedValue) {
        std::memcpy(field->savedValue, value, length);
        return true;
    }
    std::memcpy(field->savedValue, value, kCutKeeps);
    std::memcpy(field->savedValue + kCutKeeps, kCutMark.data(), kCutMark.size());
    return false;
}

bool KorvatRestoreValue(KorvatHandle handle, tagKorvatAtom* atom)
{
    if (!HH_CHECK(atom != nullptr))
        return false;
    tagKorvatText* field = AsText(atom);
    if (!field)
        return true;
    // A slot read from a file may fill all its bytes without a NUL.
    char saved[KORVAT_SAVED_VALUE_LEN + 1] = {};
    const std::string_view text = FixedText(field->savedValue);
    text.copy(saved, text.size());
    return KorvatSetValue(handle, atom, saved) != 0;
}

unsigned int KorvatGetValQuality(KorvatHandle, const tagKorvatAtom* atom)
{
    return HH_CHECK(atom != nullptr) ? atom->quality : 0;
}

void KorvatSetValQuality(KorvatHandle, tagKorvatAtom* atom, unsigned int bits)
{
    if (HH_CHECK(atom != nullptr))
        atom->quality = bits;
}

void KorvatAddValQuality(KorvatHandle, tagKorvatAtom* atom, unsigned int bits)
{
    if (HH_CHECK(atom != nullptr))
        atom->quality = (atom->quality | bits) & ~VQ_UNDEFINED;
}

const char* KorvatGetValComment(KorvatHandle, const tagKorvatAtom* atom)
{
    if (!HH_CHECK(atom != nullptr))
        return "";
    // Most telling first: a missing or empty value says more than its form.
    static constexpr struct {
        uint32_t bit;
        const char* comment;
    } kComments[] = {
        {VQ_UNDEFINED, "undefined value"},
        {VQ_EMPTY, "field empty"},
        {VQ_BAD_ALPHABET, "bad alphabet"},
        {VQ_NOT_IN_DICT, "not in dictionary"},
        {VQ_TOO_SHORT, "too short"},
        {VQ_TOO_LONG, "too long"},
        {VQ_TRUNCATED, "truncated"},
        {VQ_BAD_FORMAT, "bad format"},
        {VQ_LOW_RECOG, "low recognition"},
    };
    const uint32_t quality = atom->quality;
    if (quality == 0)
        return "";
    for (const auto& entry : kComments) {
        if (quality & entry.bit)
            return entry.comment;
    }
    static char extra[32];
    std::snprintf(extra, sizeof extra, "extra error: %u", quality);
    return extra;
}

void KorvatSetValComment(KorvatHandle, tagKorvatAtom*, const char*)
{
}

int KorvatGetFillingRect(KorvatHandle, const tagKorvatAtom* atom, tagRect16* rect)
{
    if (!HH_CHECK(atom != nullptr))
        return 0;
    const tagRect16 fill = atom->fillRectCopy;
    if (rect)
        *rect = fill;
    return fill.right != 0;
}

void KorvatSetFillingRect(KorvatHandle, tagKorvatAtom* atom, const tagRect16* rect)
{
    if (!HH_CHECK(atom != nullptr))
        return;
    if (!rect) {
        atom->fillRect = atom->fillRectCopy = tagRect16{};
        atom->zones &= ~FZ_FILL;
        return;
    }
    const tagRect16 fill = *rect;
    if (Rect16IsInverted(fill))
        return;
    atom->fillRect = atom->fillRectCopy = fill;
    atom->zones |= FZ_FILL;
}
