#include "convert/pdf_static_text_layout.h"

#include <korvat/atom_records.h>

#include <cstdlib>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_form_font.h"
#include "objects/pdf_page_fonts.h"

AStaticTextLayout::AStaticTextLayout(CPdfConvContext* context, const tagKorvatAtom* label)
{
    const auto& record = reinterpret_cast<const tagKorvatLabel&>(*label);
    if (const char* atomText = KorvatGetAtomText(context->FormHandle, label))
        text = atomText;
    rect.SetFromFormRect(context->Transform.get(), label->rect);

    const AFormFont font = ReadFormFont(context->FormHandle, FormFontNumber(*label));
    LookUpPageFont(*context, font.key.empty() ? kDefaultFontKey : font.key, font_name, font_num);
    font_size = font.logFont.lfHeight > 0 ? static_cast<double>(font.logFont.lfHeight) : 11.0;

    if (!context->DisplayDC || label->tp != FT_LABEL)
        return;
    fonts::SetMapMode(context->DisplayDC, fonts::MM_TEXT);
    const char* pooled = KorvatGetStrPtr(context->FormHandle, static_cast<int>(record.str));
    if (!pooled)
        return;
    const AMeasuringFont measuring(context->DisplayDC, font.logFont);
    if (!measuring.ok())
        return;
    const double scale = font_size / 1000;
    const auto width = static_cast<int32_t>(measuring.TextWidth(pooled) * scale);

    const uint32_t align = record.style.format;
    if (align & KT_RIGHT)
        text_x = rect.GetWidth() - width;
    else if (align & KT_CENTER)
        text_x = (rect.GetWidth() - width) / 2;

    const double ascent = measuring.Metrics().otmAscent;
    const double descent = measuring.Metrics().otmDescent;
    if (align & KT_BOTTOM)
        text_y = std::abs(descent) * scale;
    else if (align & KT_VCENTER)
        text_y = (rect.GetHeight() - (ascent - descent) * scale) / 2;
    else
        text_y = rect.GetHeight() - ascent * scale;
}
