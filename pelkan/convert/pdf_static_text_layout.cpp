/*
 * Works out a label's font, size, box and baseline offsets for CPdfStaticText. Text, box and font
 * are set first and need no measuring; the offsets then come from the display context, and each
 * early return leaves them at 0, the box's bottom left. A label marked to wrap goes through
 * WrapLines, which fills the line list instead of the single place alone.
 */
#include "convert/pdf_static_text_layout.h"

#include <korvat/atom_records.h>

#include <cstdlib>
#include <string_view>

#include "common/text_lines.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_form_font.h"
#include "objects/pdf_page_fonts.h"

namespace {

// Offset of a line `width` points wide from the left side of a box.
double AlignedX(uint32_t align, double boxWidth, int32_t width)
{
    // A line wider than its box gets a negative offset: 120 points in a box of 100 starts at -20
    // on the right and at -10 centred.
    if (align & KT_RIGHT)
        return boxWidth - width;
    if (align & KT_CENTER)
        return (boxWidth - width) / 2;
    return 0.0;
}

} // namespace

AStaticTextLayout::AStaticTextLayout(CPdfConvContext* context, const tagKorvatAtom* label)
{
    const auto& record = reinterpret_cast<const tagKorvatLabel&>(*label);
    if (const char* atomText = KorvatGetAtomText(context->FormHandle, label))
        text = atomText;
    rect.SetFromFormRect(context->Transform.get(), label->rect);

    const AFormFont font = ReadFormFont(context->FormHandle, FormFontNumber(*label));
    LookUpPageFont(*context, font.key.empty() ? kDefaultFontKey : font.key, font_name, font_num);
    // A height of 0 or below falls back to 11 points.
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
    const uint32_t align = record.style.format;
    if (align & KT_WORDBREAK) {
        WrapLines(measuring, pooled, align);
        return;
    }
    const double scale = font_size / 1000;
    // Text 5000 units wide at 10 points is 5000 * 0.01 = 50 points, cut to whole points; in a box
    // of 200 it starts at 150 on the right or 75 centred.
    const auto width = static_cast<int32_t>(measuring.TextWidth(pooled) * scale);
    text_x = AlignedX(align, rect.GetWidth(), width);

    const double ascent = measuring.Metrics().otmAscent;
    const double descent = measuring.Metrics().otmDescent;
    // With ascent 900, descent -200, 10 points and a box 20 high, the baseline is at 2 for bottom,
    // (20 - 11) / 2 = 4.5 for centred and 20 - 9 = 11 for top.
    if (align & KT_BOTTOM)
        text_y = std::abs(descent) * scale;
    else if (align & KT_VCENTER)
        text_y = (rect.GetHeight() - (ascent - descent) * scale) / 2;
    else
        text_y = rect.GetHeight() - ascent * scale;
}

// The metrics are those of the font at an em of 1000, so the box's width is
// turned into the same thousandths. Empty lines take their place but draw
// nothing. The first line's place is also the layout's own.
void AStaticTextLayout::WrapLines(const AMeasuringFont& measuring, const char* pooled, uint32_t align)
{
    const double scale = font_size / 1000;
    const std::string_view all(pooled);
    // A box of 200 points at size 10 allows 200 / 0.01 = 20000 units.
    const auto maxWidth = static_cast<int32_t>(rect.GetWidth() / scale);
    const auto measure = [&](std::string_view part) { return measuring.TextWidth(std::string(part)); };
    const fonts::TEXTMETRICA& metrics = measuring.Metrics().otmTextMetrics;
    const double top = rect.GetHeight() - metrics.tmAscent * scale;
    const std::vector<common::TextLine> broken =
        common::BreakTextLines(all, /*singleLine=*/false, /*wordBreak=*/true, maxWidth, measure);
    for (std::size_t i = 0; i < broken.size(); ++i) {
        const common::TextLine& line = broken[i];
        // With tmHeight 1200 at 10 points, the third line (i = 2) lies 24 points below the first.
        const double y = top - static_cast<double>(i) * metrics.tmHeight * scale;
        const double x = AlignedX(align, rect.GetWidth(), static_cast<int32_t>(line.width * scale));
        if (i == 0) {
            text_x = x;
            text_y = y;
        }
        if (line.end > line.begin)
            lines.push_back({std::string(all.substr(line.begin, line.end - line.begin)), x, y});
    }
}
