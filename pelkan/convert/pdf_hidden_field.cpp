/*
 * Fills one attribute record and has a text widget built from it at this object's own number. The
 * widget joins the composite and the page's two lists only after CreateTextAnnot succeeds, so a
 * refusal or a CPdfException leaves them unchanged.
 */
#include "convert/pdf_hidden_field.h"

#include <memory>

#include "convert/pdf_annot_attributes.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_widgets.h"
#include "objects/pdf_exception.h"
#include "objects/pdf_page_fonts.h"

namespace {

constexpr int32_t kHiddenFlags = 0x61; // invisible, no view, read-only
// A field without a border entry.
constexpr double kNoBorder = -1.0;

} // namespace

bool CPdfHiddenField::CreateHiddenField(CPdfConvContext* context, const std::string& name, const std::string& value)
{
    // The font's number is the one this document gave ZapfDingbats.
    const auto font = context->FontTable.find(kZapfDingbats);
    if (font == context->FontTable.end())
        return false;

    ATextAttributes attributes;
    attributes.name = name;
    attributes.value = value;
    attributes.def_value = value;
    // The record holds only a pointer to this rectangle, which therefore has to live until
    // CreateTextAnnot returns.
    CPPdfRect noArea(0, 0, 0, 0);
    attributes.common_rect = &noArea;
    attributes.font_name = font->second.Name;
    attributes.font_num = font->second.Number;
    attributes.page_num = context->PageObjectNumber;
    attributes.font_size = 0;
    attributes.border_width = kNoBorder;
    attributes.border_color = nullptr;
    attributes.back_color = nullptr;
    attributes.flags = kHiddenFlags;
    attributes.field_flags = kFieldReadOnly;
    // Without a page node the parent number is 0.
    attributes.parent_num = context->PageNode ? context->PageNode->GetNumber() : 0;

    auto widget = std::make_unique<APdfTextAnnot>(GetNumber());
    try {
        if (!widget->CreateTextAnnot(attributes, 0))
            return false;
    } catch (const CPdfException&) {
        return false;
    }
    // Taken before release(), which leaves the unique_ptr null.
    const int number = widget->GetNumber();
    AddObject(widget.release());
    context->PageAnnots.push_back(number);
    context->PageFields.push_back(number);
    return true;
}
