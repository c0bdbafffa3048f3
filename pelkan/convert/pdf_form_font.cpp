/*
 * Reads a font record into a font description and a lookup key, resolves such a key to a page
 * font, and measures text with a temporary font in a display context. The key must match the font
 * table exactly, suffix included, or the lookup falls back to the default face.
 */
#include "convert/pdf_form_font.h"

#include <korvat/fixed_text.h>
#include <korvat/table_records.h>

#include "convert/pdf_conv_context.h"
#include "objects/pdf_font_name.h"
#include "objects/pdf_page_fonts.h"

AFormFont ReadFormFont(KorvatHandle form, int32_t number)
{
    AFormFont font;
    if (number <= 0)
        return font;
    // A record the form lacks stays all zeros: no face, no height.
    tagKorvatFont record{};
    KorvatGetFont(form, number, &record);
    LogFontFromFormFont(record, font.logFont);
    font.key = std::string(korvat::FixedText(record.faceName));
    // A style suffix alone would name no font, so a record without a face keeps an empty key.
    if (!font.key.empty())
        AppendFontNameSuffix(record, font.key);
    return font;
}

bool LookUpPageFont(const CPdfConvContext& context, const std::string& key, std::string& name, int32_t& number)
{
    auto found = context.FontTable.find(key);
    if (found == context.FontTable.end())
        found = context.FontTable.find(kDefaultFontKey);
    if (found == context.FontTable.end())
        return false;
    name = found->second.Name;
    number = found->second.Number;
    return true;
}

AMeasuringFont::AMeasuringFont(fonts::HDC dc, const LOGFONTA& logFont) : dc_(dc)
{
    if (!dc_)
        return;
    LOGFONTA measured = logFont.lfFaceName[0] != '\0' ? logFont : DefaultLogFont();
    // A negative height sets the em itself rather than the line cell, so a measured width of 556
    // means 5.56 points at size 10.
    measured.lfHeight = -1000;
    font_ = fonts::CreateFontIndirectA(&measured);
    if (!font_)
        return;
    previous_ = fonts::SelectObject(dc_, font_);
    if (!previous_)
        return;
    selected_ = true;
    const UINT size = fonts::GetOutlineTextMetricsA(dc_, 0, nullptr);
    // Metrics too large for the buffer are left as zeros, yet ok() stays true and widths can still
    // be measured.
    if (size == 0 || size > sizeof metrics_ || fonts::GetOutlineTextMetricsA(dc_, sizeof metrics_, &metrics_) == 0)
        metrics_ = {};
}

AMeasuringFont::~AMeasuringFont()
{
    // The old font goes back first, because a font must not be deleted while it is selected.
    if (selected_)
        fonts::SelectObject(dc_, previous_);
    if (font_)
        fonts::DeleteObject(font_);
}

int32_t AMeasuringFont::TextWidth(const std::string& text) const
{
    SIZE size{};
    if (!selected_ || !fonts::GetTextExtentPointA(dc_, text.data(), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}
