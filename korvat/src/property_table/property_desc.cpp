#include "property_desc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include <hh/assertion.h>
#include <korvat/fixed_text.h>
#include <korvat/form_info.h>

#include "../form_container.h"

namespace korvat {

namespace {

// Places of fields, counted from the atom head.
constexpr uint32_t Head(std::size_t offset)
{
    return static_cast<uint32_t>(offset);
}
constexpr uint32_t RectLeft = Head(offsetof(tagKorvatAtom, rect) + offsetof(tagRect16, left));
constexpr uint32_t RectTop = Head(offsetof(tagKorvatAtom, rect) + offsetof(tagRect16, top));
constexpr uint32_t RectRight = Head(offsetof(tagKorvatAtom, rect) + offsetof(tagRect16, right));
constexpr uint32_t RectBottom = Head(offsetof(tagKorvatAtom, rect) + offsetof(tagRect16, bottom));
constexpr uint32_t State = Head(offsetof(tagKorvatAtom, st));
constexpr uint32_t LabelFlags = Head(offsetof(tagKorvatLabel, style) + offsetof(tagKorvatTextStyle, format));
constexpr uint32_t FieldPart = Head(offsetof(tagKorvatText, field));
constexpr uint32_t FieldBits = FieldPart + Head(offsetof(tagKorvatFieldPart, fieldBits));
constexpr uint32_t CheckBits = FieldPart + Head(offsetof(tagKorvatFieldPart, chk));
constexpr uint32_t WarnBits = FieldPart + Head(offsetof(tagKorvatFieldPart, warn));
constexpr uint32_t ErrBits = FieldPart + Head(offsetof(tagKorvatFieldPart, err));

// The form's own head lies inside its header record, so the header's fields
// are reached from the head too.
constexpr uint32_t Info(std::size_t offset)
{
    return static_cast<uint32_t>(offset - offsetof(tagKorvatInfo, form));
}

static_assert(LabelFlags == 196 && FieldBits == 312 && CheckBits == 300 && WarnBits == 304 && ErrBits == 308);
static_assert(Info(offsetof(tagKorvatInfo, pageRole)) + 16 == 3691);

using enum FieldRule;
constexpr ValueClass I = ValueClass::Int;
constexpr ValueClass S = ValueClass::String;

constexpr PropertyDesc Bit(const char* name, uint32_t kinds, uint32_t offset, uint32_t mask)
{
    return {name, I, kinds, Bit32, offset, mask};
}

constexpr std::array<PropertyDesc, 62> kTable = {{
    {"left", I, KM_ATOMS, Int16, RectLeft},
    {"right", I, KM_ATOMS | KM_FORM, Int16, RectRight},
    {"top", I, KM_ATOMS, Int16, RectTop},
    {"bottom", I, KM_ATOMS | KM_FORM, Int16, RectBottom},
    {"foreground", I, KM_ATOMS, Color, Head(offsetof(tagKorvatAtom, foreground))},
    {"background", I, KM_ATOMS, Color, Head(offsetof(tagKorvatAtom, background))},
    Bit("optional", KM_ATOMS, State, FS_OPTIONAL),
    Bit("dont_sweep", KM_LINE | KM_LABEL, State, FS_DONT_SWEEP),
    Bit("korvat_cut", KM_LINE, State, FS_KORVAT_CUT),
    {"line_style", I, KM_LINE, Nibble, State, FS_LINE_STYLE},
    Bit("negative", KM_LABEL, State, FS_NEGATIVE),
    {"halign", I, KM_LABEL, Choice, LabelFlags, KT_CENTER, KT_RIGHT},
    {"valign", I, KM_LABEL, Choice, LabelFlags, KT_VCENTER, KT_BOTTOM},
    Bit("word_break", KM_LABEL, LabelFlags, KT_WORDBREAK),
    {"str", S, KM_LABEL, PooledText, Head(offsetof(tagKorvatLabel, str))},
    {"url", S, KM_LABEL, PooledText, Head(offsetof(tagKorvatLabel, url))},
    {"caption", S, KM_TEXT, FixedText, FieldPart + Head(offsetof(tagKorvatFieldPart, caption)), 0, 0, 64},
    Bit("invisible", KM_TEXT, FieldBits, 0x8),
    Bit("read_only", KM_TEXT, FieldBits, 0x2),
    Bit("disabled", KM_TEXT, FieldBits, 0x4),
    Bit("inline", KM_TEXT, FieldBits, 0x1),
    Bit("confirm1", KM_TEXT, FieldBits, 0x100),
    Bit("confirm2", KM_TEXT, FieldBits, 0x200),
    Bit("retype", KM_TEXT, FieldBits, 0x400),
    Bit("uncsel", KM_TEXT, FieldBits, 0x10),
    Bit("chk_not_empty", KM_TEXT, CheckBits, 0x1),
    Bit("chk_out_of_range", KM_TEXT, CheckBits, 0x2),
    Bit("chk_bad_char", KM_TEXT, CheckBits, 0x4),
    Bit("chk_bad_format", KM_TEXT, CheckBits, 0x8),
    Bit("chk_bad_context", KM_TEXT, CheckBits, 0x10),
    Bit("chk_bad_recog", KM_TEXT, CheckBits, 0x20),
    Bit("warn_not_empty", KM_TEXT, WarnBits, 0x1),
    Bit("warn_out_of_range", KM_TEXT, WarnBits, 0x2),
    Bit("warn_bad_char", KM_TEXT, WarnBits, 0x4),
    Bit("warn_bad_format", KM_TEXT, WarnBits, 0x8),
    Bit("warn_bad_context", KM_TEXT, WarnBits, 0x10),
    Bit("warn_bad_recog", KM_TEXT, WarnBits, 0x20),
    Bit("warn_undefined", KM_TEXT, WarnBits, 0x40),
    Bit("err_not_empty", KM_TEXT, ErrBits, 0x1),
    Bit("err_out_of_range", KM_TEXT, ErrBits, 0x2),
    Bit("err_bad_char", KM_TEXT, ErrBits, 0x4),
    Bit("err_bad_format", KM_TEXT, ErrBits, 0x8),
    Bit("err_bad_context", KM_TEXT, ErrBits, 0x10),
    Bit("err_bad_recog", KM_TEXT, ErrBits, 0x20),
    Bit("err_undefined", KM_TEXT, ErrBits, 0x40),
    {"dict_unsort", I, KM_TEXT, Bit8, Head(offsetof(tagKorvatText, vocBits)), 0x20},
    {"annotation", S, KM_FORM, FixedText, Info(offsetof(tagKorvatInfo, caption)), 0, 0, 128},
    Bit("master", KM_FORM, Info(offsetof(tagKorvatInfo, pageRole)), FI_PR_MASTER),
    Bit("first_in_pack", KM_FORM, Info(offsetof(tagKorvatInfo, pageRole)), FI_PR_FIRST_IN_PACK),
    Bit("first_in_doc", KM_FORM, Info(offsetof(tagKorvatInfo, pageRole)), FI_PR_FIRST_IN_DOC),
    {"docs_count_min", I, KM_FORM, Int16, Info(offsetof(tagKorvatInfo, docsCountMin))},
    {"docs_count_max", I, KM_FORM, Int16, Info(offsetof(tagKorvatInfo, docsCountMax))},
    {"pages_count_min", I, KM_FORM, Int16, Info(offsetof(tagKorvatInfo, pagesCountMin))},
    {"pages_count_max", I, KM_FORM, Int16, Info(offsetof(tagKorvatInfo, pagesCountMax))},
    {"doc_id", S, KM_FORM, FixedText, Info(offsetof(tagKorvatInfo, docId)), 0, 0, 16},
    {"page_id", S, KM_FORM, FixedText, Info(offsetof(tagKorvatInfo, pageId)), 0, 0, 16},
    {"page_sub_id", S, KM_FORM, FixedText, Info(offsetof(tagKorvatInfo, pageSubId)), 0, 0, 8},
    {"form_id", S, KM_FORM, FixedText, Head(offsetof(tagKorvatAtom, id)), 0, 0, 16},
    {"dpi", I, KM_FORM, UInt16, Info(offsetof(tagKorvatInfo, xDpi))},
    {"language", I, KM_FORM, UInt8, Info(offsetof(tagKorvatInfo, language))},
    Bit("form_is_flexible", KM_FORM, State, FS_FORM_FLEXIBLE),
    Bit("embedding_fonts", KM_FORM, Info(offsetof(tagKorvatInfo, embeddingFonts)), 0x1),
}};

// Fields are read and written by copy: records are packed and the form's
// fields sit at odd places of its header.
template <typename T>
T Load(const tagKorvatAtom& atom, uint32_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&atom) + offset, sizeof value);
    return value;
}

template <typename T>
void Store(tagKorvatAtom& atom, uint32_t offset, T value)
{
    std::memcpy(reinterpret_cast<char*>(&atom) + offset, &value, sizeof value);
}

int32_t GetInt(const tagKorvatAtom& atom, const PropertyDesc& d)
{
    switch (d.rule) {
    case Int16:
        return Load<int16_t>(atom, d.offset);
    case UInt16:
        return Load<uint16_t>(atom, d.offset);
    case UInt8:
        return Load<uint8_t>(atom, d.offset);
    case Color:
        return static_cast<int32_t>(Load<uint32_t>(atom, d.offset) & 0xFFFFFF);
    case Bit32:
        return (Load<uint32_t>(atom, d.offset) & d.mask) != 0;
    case Bit8:
        return (Load<uint8_t>(atom, d.offset) & d.mask) != 0;
    case Nibble:
        return static_cast<int32_t>((Load<uint32_t>(atom, d.offset) & d.mask) >> std::countr_zero(d.mask));
    case Choice: {
        uint32_t word = Load<uint32_t>(atom, d.offset);
        return (word & d.mask) ? 1 : (word & d.mask2) ? 2 : 0;
    }
    default:
        HH_CHECK(!"an integer rule");
        return 0;
    }
}

uint32_t WithBit(uint32_t word, uint32_t mask, bool on)
{
    return on ? word | mask : word & ~mask;
}

void SetInt(tagKorvatAtom& atom, const PropertyDesc& d, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    switch (d.rule) {
    case Int16:
    case UInt16:
        return Store(atom, d.offset, static_cast<uint16_t>(bits));
    case UInt8:
        return Store(atom, d.offset, static_cast<uint8_t>(bits));
    case Color:
        return Store(atom, d.offset, bits & 0xFFFFFF);
    case Bit32:
        return Store(atom, d.offset, WithBit(Load<uint32_t>(atom, d.offset), d.mask, value != 0));
    case Bit8:
        return Store(atom, d.offset, static_cast<uint8_t>(WithBit(Load<uint8_t>(atom, d.offset), d.mask, value != 0)));
    case Nibble: {
        uint32_t word = Load<uint32_t>(atom, d.offset) & ~d.mask;
        return Store(atom, d.offset, word | ((bits << std::countr_zero(d.mask)) & d.mask));
    }
    case Choice: {
        // Any other number is no alignment the record can hold: left alone.
        if (value < 0 || value > 2)
            return;
        uint32_t word = Load<uint32_t>(atom, d.offset) & ~(d.mask | d.mask2);
        return Store(atom, d.offset, word | (value == 1 ? d.mask : value == 2 ? d.mask2 : 0));
    }
    default:
        HH_CHECK(!"an integer rule");
    }
}

std::string_view GetText(FormContainer& form, const tagKorvatAtom& atom, const PropertyDesc& d)
{
    if (d.rule == PooledText) {
        const char* text = form.GetStrPtr(FormContainer::StoredHandle(Load<uint32_t>(atom, d.offset)));
        return text ? text : "";
    }
    const char* field = reinterpret_cast<const char*>(&atom) + d.offset;
    return {field, strnlen(field, d.length)};
}

void SetText(FormContainer& form, tagKorvatAtom& atom, const PropertyDesc& d, std::string_view text)
{
    if (d.rule == PooledText) {
        // The old text stays when the pool refuses the new one, so a label
        // never loses its text to a failed set.
        int hStr = form.AddStr(std::string(text).c_str(), static_cast<int>(text.size()));
        if (HH_CHECK(hStr))
            Store(atom, d.offset, static_cast<uint32_t>(hStr));
        return;
    }
    char* field = reinterpret_cast<char*>(&atom) + d.offset;
    std::size_t n = std::min<std::size_t>(text.size(), d.length);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, d.length - n);
}

} // namespace

std::span<const PropertyDesc> PropertyTable()
{
    return kTable;
}

const PropertyDesc* FindPropertyDesc(std::string_view name)
{
    auto found = std::find_if(kTable.begin(), kTable.end(), [&](const PropertyDesc& d) { return d.name == name; });
    return found == kTable.end() ? nullptr : &*found;
}

uint32_t KindBit(uint32_t tp)
{
    switch (tp) {
    case FT_LINE:
        return KM_LINE;
    case FT_LABEL:
        return KM_LABEL;
    case FT_TEXT:
        return KM_TEXT;
    case FT_MARK:
        return KM_MARK;
    case FT_PICT:
        return KM_PICT;
    case FT_FORM:
        return KM_FORM;
    default:
        return 0;
    }
}

bool AppliesTo(const PropertyDesc& desc, const tagKorvatAtom& atom)
{
    return (desc.kinds & KindBit(atom.tp)) != 0;
}

bool ChkField(const CValue& value, const PropertyDesc& desc)
{
    if (dynamic_cast<const COldValue*>(&value))
        return true;
    if (desc.valueClass == ValueClass::Int)
        return dynamic_cast<const CIntValue*>(&value) != nullptr;
    return dynamic_cast<const CStringValue*>(&value) != nullptr;
}

CValue* GetField(FormContainer& form, const tagKorvatAtom& atom, const PropertyDesc& desc, CValuePool& pool)
{
    if (desc.valueClass == ValueClass::Int)
        return pool.MakeInt(GetInt(atom, desc));
    return pool.MakeString(GetText(form, atom, desc));
}

void SetField(FormContainer& form, tagKorvatAtom& atom, const PropertyDesc& desc, const CValue& value)
{
    if (auto* number = dynamic_cast<const CIntValue*>(&value); number && desc.valueClass == ValueClass::Int)
        SetInt(atom, desc, number->value);
    else if (auto* text = dynamic_cast<const CStringValue*>(&value); text && desc.valueClass == ValueClass::String)
        SetText(form, atom, desc, text->text);
    else
        HH_CHECK(ChkField(value, desc) && !dynamic_cast<const COldValue*>(&value));
}

} // namespace korvat
