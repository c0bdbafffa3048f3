// Brekka_SetRecogResultsToZandor: a filled-in form recorded as a page that
// recognition would have produced.

#include "brekka/brekka.h"

#include <korvat/atom_records.h>
#include <korvat/form_info.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Page type description: its name, then at 288 the handle of the form's
// caption in the pack's text heap (0: none), which a merge of the pack
// carries over.
constexpr std::size_t kPageTypeCaption = 288;
// Field description: its name, the atom kind and subtype, its caption.
constexpr std::size_t kFieldKind = 18;
constexpr std::size_t kFieldSubtype = 19;
constexpr std::size_t kFieldCaption = 24;

std::string_view Fixed(const char* text, std::size_t size) { return {text, strnlen(text, size)}; }

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void CopyText(std::string_view text, uint8_t* to, std::size_t room)
{
    std::memcpy(to, text.data(), std::min(text.size(), room - 1));
}

// Found by its name, or added; 0 on failure.
uint32_t PageTypeOf(ZandorPack* pack, const tagKorvatInfo& info)
{
    const std::string name = std::string(Trim(Fixed(info.pageId, sizeof info.pageId))) + "." +
                             std::string(Trim(Fixed(info.form.id, sizeof info.form.id)));
    std::array<uint8_t, 1024> descr{};
    const int32_t count = ZandorGetPageTypesCount(pack);
    for (int32_t type = 1; type <= count; ++type)
        if (ZandorGetPageTypeDescr(pack, static_cast<uint32_t>(type), descr.data()) &&
            Fixed(reinterpret_cast<const char*>(descr.data()), kPageTypeCaption) == name)
            return static_cast<uint32_t>(type);
    descr.fill(0);
    CopyText(name, descr.data(), kPageTypeCaption);
    const std::string caption(Fixed(info.caption, sizeof info.caption));
    const uint32_t text = caption.empty() ? 0 : ZandorTextNew(pack, caption.c_str());
    if (!caption.empty() && text == 0)
        return 0;
    std::memcpy(descr.data() + kPageTypeCaption, &text, sizeof text);
    return ZandorAddPageType(pack, descr.data());
}

// The field of the page type named as the atom, found or added; 0 on failure.
uint32_t FieldOf(ZandorPack* pack, uint32_t pageType, const tagKorvatAtom& atom, uint8_t subtype,
                 std::string_view caption)
{
    const std::string_view name = Fixed(atom.id, sizeof atom.id);
    std::array<uint8_t, 256> descr{};
    for (uint32_t field = ZandorGetNextField(pack, 0, 1, pageType); field != 0;
         field = ZandorGetNextField(pack, field, 1, pageType))
        if (ZandorGetFieldDescr(pack, field, descr.data()) &&
            Fixed(reinterpret_cast<const char*>(descr.data()), kFieldKind) == name)
            return field;
    descr.fill(0);
    CopyText(name, descr.data(), kFieldKind);
    descr[kFieldKind] = static_cast<uint8_t>(atom.tp);
    descr[kFieldSubtype] = subtype;
    CopyText(caption, descr.data() + kFieldCaption, descr.size() - kFieldCaption);
    return ZandorAddField(pack, pageType, descr.data(), 0);
}

struct FormField {
    const tagKorvatAtom* atom;
    uint32_t field;
};

// The text fields and marks that are not deleted, each with its pack field.
bool CollectFields(KorvatHandle form, ZandorPack* pack, uint32_t pageType, std::vector<FormField>& out)
{
    bool ok = true;
    for (const uint32_t kind : {FT_TEXT, FT_MARK})
        for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, static_cast<int>(kind)); atom != nullptr;
             atom = KorvatGetNextAtom(form)) {
            if (atom->tp != kind || KorvatIsAtomDeleted(form, atom))
                continue;
            const bool text = kind == FT_TEXT;
            const auto* field = reinterpret_cast<const tagKorvatText*>(atom);
            const uint8_t subtype = text ? static_cast<uint8_t>(field->subtype) : 0;
            const tagKorvatFieldPart& part = *FieldPartOf(*atom);
            const std::string_view caption = Fixed(part.caption, sizeof part.caption);
            const uint32_t handle = FieldOf(pack, pageType, *atom, subtype, caption);
            ok = ok && handle != 0;
            if (handle != 0)
                out.push_back({atom, handle});
        }
    return ok;
}

// The atom's rectangle as four 16-bit edges, then zeros.
std::array<uint8_t, 16> Geometry(const tagKorvatAtom& atom)
{
    std::array<uint8_t, 16> geometry{};
    const tagRect16 rect = atom.rect;
    const int16_t edges[4] = {rect.left, rect.top, rect.right, rect.bottom};
    std::memcpy(geometry.data(), edges, sizeof edges);
    return geometry;
}

bool StoreValue(KorvatHandle form, ZandorPack* pack, uint32_t page, uint32_t image, const FormField& f)
{
    const char* value = KorvatGetValue(form, f.atom);
    if (value == nullptr || *value == '\0')
        return true;
    const std::array<uint8_t, 16> geometry = Geometry(*f.atom);
    if (ZandorSetFieldValue(pack, page, f.field, value, geometry.data()))
        return true;
    // Without an image no frame can be made: the value counts when stored.
    return image == 0 && ZandorGetFieldValue(pack, page, f.field, nullptr) != nullptr;
}

} // namespace

extern "C" int Brekka_SetRecogResultsToZandor(KorvatHandle form, ZandorPack* pack, uint32_t image,
                                              int32_t /*unused1*/, int32_t /*unused2*/)
{
    tagKorvatInfo info{};
    if (pack == nullptr || KorvatGetInfo(form, &info) == nullptr)
        return 0;
    const uint32_t pageType = PageTypeOf(pack, info);
    if (pageType == 0)
        return 0;
    std::vector<FormField> fields;
    bool ok = CollectFields(form, pack, pageType, fields);
    const uint32_t page = ZandorCreatePage(pack, pageType, 0);
    if (page == 0)
        return 0;
    // Linked before the values, so that each value gets its frame.
    if (image != 0)
        ok = ZandorLinkPage2Image(pack, page, image) != 0 && ok;
    for (const FormField& f : fields)
        ok = StoreValue(form, pack, page, image, f) && ok;
    return ok ? 1 : 0;
}
