/*
 * Turns one form atom into the record from which a widget is built. The base fill places the
 * rectangle, then chooses font, flags and border by the kind of atom, and only then looks up the
 * page font and sets the inner box. The check box and text fills run the base fill first and add
 * what they read from the field's value. Records share the process-wide colours but hold their own
 * rectangles, to which each fill points the record.
 */
#include "convert/pdf_annot_attributes.h"

#include <korvat/atom_records.h>
#include <korvat/field_names.h>
#include <korvat/field_values.h>

#include <algorithm>
#include <cstring>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_form_font.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_page_fonts.h"

namespace {

constexpr uint32_t kPropReadOnly = 0x2;
constexpr uint32_t kPropDisabled = 0x4;
constexpr uint32_t kPropInvisible = 0x8;
constexpr uint8_t kMarkPushButton = 0x08;

// The size a form font gives, else the size a field without one has.
double sizeOf(const AFormFont& font, double fallback)
{
    // A height of zero or below counts as no size and takes the fallback.
    return font.logFont.lfHeight > 0 ? static_cast<double>(font.logFont.lfHeight) : fallback;
}

} // namespace

CPdfNonStrokingRGBColor* SharedBlack()
{
    static CPdfNonStrokingRGBColor color(0.0, 0.0, 0.0);
    return &color;
}

CPdfNonStrokingRGBColor* SharedWhite()
{
    static CPdfNonStrokingRGBColor color(1.0, 1.0, 1.0);
    return &color;
}

CPdfNonStrokingRGBColor* SharedGrey()
{
    static CPdfNonStrokingRGBColor color(0.5, 0.5, 0.5);
    return &color;
}

CPdfStrokingRGBColor* SharedStrokingBlack()
{
    static CPdfStrokingRGBColor color(0.0, 0.0, 0.0);
    return &color;
}

AAnnotAttributes::AAnnotAttributes()
    : text_color(SharedBlack()), white_color(SharedWhite()), grey_color(SharedGrey())
{
}

void AAnnotAttributes::Fill(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    common_rect = &rect;
    inner_rect = &rect2;
    // This has to come before the branches below, since button and check box sizes and the inner
    // box are computed from the rectangle.
    rect.SetFromFormRect(context->Transform.get(), atom->rect);
    name = std::string(korvat::IdName(atom->id));
    page_num = context->PageObjectNumber;
    // The inner box keeps the border the record held before this fill.
    const double inset = border_width > 0.0 ? border_width : 0.0;

    std::string face;
    int32_t annotFlags = 0;
    int32_t fieldFlags = 0;
    if (atom->tp == FT_TEXT) {
        const auto& text = reinterpret_cast<const tagKorvatText&>(*atom);
        const AFormFont font = ReadFormFont(context->FormHandle, FormFontNumber(*atom));
        face = font.key.empty() ? kDefaultFontKey : font.key;
        font_size = sizeOf(font, 11.0);
        if (text.style.format & KT_WORDBREAK)
            fieldFlags |= kFieldMultiline;
        // Right alignment wins when both bits are set; with neither, quadding keeps the value it
        // had.
        if (text.style.format & KT_RIGHT)
            quadding = 2;
        else if (text.style.format & KT_CENTER)
            quadding = 1;
        tooltip = std::string(korvat::FixedText(text.field.caption));
    } else if (atom->tp == FT_MARK) {
        const auto& mark = reinterpret_cast<const tagKorvatMark&>(*atom);
        // An invisible mark is neither printed nor made read-only, whatever its other property
        // bits say.
        if (mark.field.fieldBits & kPropInvisible) {
            annotFlags |= kAnnotNoView;
        } else {
            annotFlags |= kAnnotPrint;
            if (mark.field.fieldBits & (kPropDisabled | kPropReadOnly))
                fieldFlags |= kFieldReadOnly;
        }
        if (mark.field.bits & kMarkPushButton) {
            border_style = 'B';
            border_width = 1.0;
            // A button is for the screen only.
            annotFlags &= ~kAnnotPrint;
            fieldFlags |= kFieldPushButton;
            const AFormFont font = ReadFormFont(context->FormHandle, FormFontNumber(*atom));
            face = font.key.empty() ? kDefaultFontKey : font.key;
            // Without a font height the button's text gets half the height of the widget.
            font_size = sizeOf(font, rect.GetHeight() / 2);
        } else {
            face = kZapfDingbats;
            const double side = std::min(rect.GetWidth(), rect.GetHeight());
            // The border is a twelfth of the shorter side, cut to a whole number and held between
            // 1 and 3. A side of 30 gives width 2 and font size (30 - 4) * 1.6 = 41.6; a side of
            // 10 gives 0, raised to 1, and size 12.8.
            const int width = std::clamp(static_cast<int>(side / 12), 1, 3);
            border_width = width;
            font_size = (side - 2 * width) * 1.6;
            border_style = 'S';
        }
        tooltip = std::string(korvat::FixedText(mark.field.caption));
    }
    // Both flag members are replaced, not merged, so a caller's own flags must be added after the
    // fill.
    field_flags = fieldFlags;
    flags = annotFlags;

    LookUpPageFont(*context, face, font_name, font_num);
    rect2.Set(inset, inset, rect.GetWidth() - inset, rect.GetHeight() - inset);
    // Set but not cleared here: a record filled again for another atom keeps an earlier 1.
    if (atom->st & FS_OPTIONAL)
        optional = 1;
    if (context->PageNode)
        parent_num = context->PageNode->GetNumber();
    if (context->Mode == 0)
        with_scripts = 0;
}

AChkBoxAttributes::AChkBoxAttributes()
{
    font_name = "ZaDb";
    font_num = 6;
}

void AChkBoxAttributes::Fill(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    AAnnotAttributes::Fill(context, atom);
    const char* value = KorvatGetValue(context->FormHandle, atom);
    // The cast matters where char is signed: byte 0x80 would read as -128 and fail the test. A
    // null or empty value leaves the box unchecked.
    checked = value && static_cast<unsigned char>(value[0]) >= 0x80;
}

ATextAttributes::ATextAttributes(const AAnnotAttributes& base) : AAnnotAttributes(base)
{
    // The copied base may carry 1 or 2 from its own fill, so the alignment is taken back to none.
    quadding = -1;
}

void ATextAttributes::Fill(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    AAnnotAttributes::Fill(context, atom);
    if (atom->tp == FT_MARK)
        return;
    def_value = korvat::ShownValue(context->FormHandle, *atom);
    value = def_value;
    // Atoms that are neither marks nor text fields keep their value but get no length limits.
    if (atom->tp != FT_TEXT)
        return;
    const auto& text = reinterpret_cast<const tagKorvatText&>(*atom);
    // A limit of 0 in the atom, or a field with word break, leaves max_len as it was, -1 in a new
    // record.
    if (text.maxChars != 0 && !(text.style.format & KT_WORDBREAK))
        max_len = text.maxChars;
    if (text.minChars != 0)
        least_len = text.minChars;
}
