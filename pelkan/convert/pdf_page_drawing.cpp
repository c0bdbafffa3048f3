// The content of a page: the white-out pass, the boxes and pictures with
// their hatches, the hatch resources, the lines and the labels.

#include <charconv>
#include <memory>
#include <optional>
#include <sstream>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_page_conversion.h"
#include "convert/pdf_resource_dictionary.h"
#include "convert/pdf_static_text.h"
#include "objects/pdf_array.h"
#include "objects/pdf_box_picture.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_drawing.h"
#include "objects/pdf_hatch_pattern.h"
#include "objects/pdf_line_styles.h"
#include "objects/pdf_name.h"
#include "objects/pdf_reference.h"

namespace {

// Box atoms: the kind byte and the line width byte after the head.
constexpr std::size_t kBoxKind = 0;
constexpr std::size_t kBoxLineWidth = 1;
constexpr uint8_t kBoxPicture = 0;
constexpr uint8_t kBoxDrawn = 1;
// Tested on an atom's two colours, whose low 24 bits hold the RGB value; the two masks below apply
// to its st word instead.
constexpr uint32_t kNoColor = 0x10000000;
constexpr uint32_t kHatchBits = 0xF0000000;
constexpr uint32_t kDashBits = 0x0F000000;

// The digits of printf's "%f", whatever the locale.
std::string Fixed(double value)
{
    // std::to_chars writes no terminating null, so the string is built from the end pointer. 2.5
    // becomes "2.500000".
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

} // namespace

// The page is painted white before anything is drawn on it. Only a
// rectangle does it: text drawn in white under it would still be read out
// of the page by text extractors and selected in viewers, though no reader
// could see it.
void CPdfPage::DrawWhiteOut(CPdfConvContext* context)
{
    CPdfCompressedObject& content = *context->Contents;
    const double width = context->PageRect.GetWidth();
    const double height = context->PageRect.GetHeight();
    content << "q 1 g 1 G ";
    // The operands of re are x, y, width and height. A page of 600 by 800 gives -1200, -3200, 3000
    // and 4000, which covers x from -1200 to 1800 and y from -3200 to 800.
    content << Fixed(width * -2) << " " << Fixed(height * -4) << " " << Fixed(width * 5) << " "
            << Fixed(height * 5) << " re f ";
    content << "Q" << '\r';
}

void CPdfPage::DrawBoxes(CPdfConvContext* context)
{
    // Drawn boxes are written in the form's order, so a later one paints over an earlier one. The
    // walk uses the form's one cursor, so a call inside the loop must not start another walk of
    // the same form.
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(context->FormHandle, FT_PICT); atom;
         atom = KorvatGetNextAtom(context->FormHandle)) {
        const auto& box = reinterpret_cast<const tagKorvatPict&>(*atom);
        const uint8_t kind = box.reserved168[kBoxKind];
        if (kind == kBoxPicture) {
            if (INumPdfObject* picture = PlaceBoxPicture(context, &box))
                AddObject(picture);
        } else if (kind == kBoxDrawn && !(atom->st & FS_DELETED)) {
            DrawBox(context, box);
        }
    }
}

// A hatch is built once: the page that first uses it keeps the object, while later uses find its
// number in PatternCache and only enter it in PagePatterns.
std::string CPdfPage::UsePattern(CPdfConvContext* context, uint32_t style)
{
    const std::string name = CStandartPattern::GetPatternName(static_cast<int>(style));
    if (name.empty())
        return name;
    const auto cached = context->PatternCache.find(name);
    if (cached != context->PatternCache.end()) {
        context->PagePatterns[name] = cached->second;
        return name;
    }
    auto pattern = std::make_unique<CStandartPattern>(context->NextNumber);
    if (pattern->Create(static_cast<int>(style)) == 0)
        return name;
    const int number = pattern->GetNumber();
    // Moved on only after Create has succeeded, so a pattern that could not be made uses up no
    // number.
    context->NextNumber = pattern->GetNextNumber();
    AddObject(pattern.release());
    context->PatternCache[name] = number;
    context->PagePatterns[name] = number;
    return name;
}

void CPdfPage::DrawBox(CPdfConvContext* context, const tagKorvatPict& box)
{
    const tagKorvatAtom& head = box.head;
    CPPdfRect rect(0, 0, 0, 0);
    rect.SetFromFormRect(context->Transform.get(), head.rect);
    const bool hasLine = !(head.foreground & kNoColor);
    const bool hasFill = !(head.background & kNoColor);
    const double lineWidth = hasLine ? context->Transform->ToPdfWidth(box.reserved168[kBoxLineWidth]) : 0;
    // A stroke is centred on its path, so the rectangle is drawn in by half the line width to keep
    // the stroke's outer edge on the atom's rectangle: a width of 4 moves each side in by 2.
    // Without a line, half is 0 and the fill reaches the full rectangle.
    const double half = lineWidth / 2;

    std::optional<CPdfNonStrokingRGBColor> fill;
    if (hasFill)
        fill.emplace(head.background & 0xFFFFFF);
    CPdfStrokingRGBColor line(head.foreground & 0xFFFFFF);
    const std::string pattern = UsePattern(context, head.st & kHatchBits);
    std::optional<CPdfLineDashPattern> dash;
    const uint32_t dashBits = head.st & kDashBits;
    // Dash bits all clear or all set both leave the line unbroken. For a zero line width the dash
    // pattern is given 1.0 instead.
    if (dashBits != 0 && dashBits != kDashBits)
        dash.emplace(dashBits, lineWidth != 0 ? lineWidth : 1.0);

    CPPdfRect inset(rect.GetLeft() + half, rect.GetBottom() + half, rect.GetRight() - half, rect.GetTop() - half);
    CPdfCompressedObject& content = *context->Contents;
    // The q here and the Q at the end keep this box's colours, line width and dash from carrying
    // over to what is drawn next.
    content << "q ";
    if (fill)
        content << *fill;
    content << line << CPdfLineWidth(lineWidth);
    if (dash)
        content << *dash;
    content << inset;
    // b fills and strokes, s only strokes and f only fills; each of them also ends the current
    // path.
    if (hasFill && hasLine)
        content << " b";
    else if (hasLine)
        content << " s";
    else if (hasFill)
        content << " f";
    // The path is used up by the operator above, so the rectangle is written again and the hatch
    // painted over the plain fill. The line colour supplies the components ahead of the pattern
    // name, and b strokes the border a second time so that it lies on top of the hatch.
    if (!pattern.empty()) {
        std::ostringstream components;
        line.WriteColor(components);
        content << " /CS_Vorn cs " << components.str();
        content << " /" << pattern << " scn" << inset << (hasLine ? " b" : " f");
    }
    content << " Q" << '\r';
}

void CPdfPage::AddPatternResources(CPdfConvContext* context)
{
    if (context->PagePatterns.empty())
        return;
    CPdfDictionary patterns;
    for (const auto& [name, number] : context->PagePatterns) {
        patterns.Add(CPdfName(name), CPdfReference(number, 0, "R"));
        context->PatternCache[name] = number;
    }
    context->PageResources->Add(CPdfName("Pattern"), patterns);
    // The hatches take their colour when they are used, not from the pattern itself. DeviceRGB as
    // the underlying space is why DrawBox writes colour components before the pattern name, and
    // the name CS_Vorn must stay the same in both places.
    CPdfArray space;
    space.Add(CPdfName("Pattern"));
    space.Add(CPdfName("DeviceRGB"));
    context->PageResources->AddNamedColorSpace("CS_Vorn", space);
}

void CPdfPage::DrawLinesAndLabels(CPdfConvContext* context)
{
    if (context->FormHandle == 0)
        return;
    // Lines are written before labels, so label text is painted over a line that crosses it.
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(context->FormHandle, FT_LINE); atom;
         atom = KorvatGetNextAtom(context->FormHandle)) {
        if (atom->st & FS_DELETED)
            continue;
        CPdfLine line(atom, context->Transform.get());
        *context->Contents << line << '\r';
    }
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(context->FormHandle, FT_LABEL); atom;
         atom = KorvatGetNextAtom(context->FormHandle)) {
        if (atom->st & FS_DELETED)
            continue;
        context->Contents->Append(CPdfStaticText(context, atom));
    }
}
