/*
 * Places a lamp beside its field and writes the widget's dictionary. The widget takes the
 * composite's own number and enters the page's fields at the start but the annotations only at the
 * end. An exception in between leaves the fields entry behind, so whoever catches it must take
 * that entry back, as CreatePdfField does.
 */
#include "convert/pdf_lamp_button.h"

#include <memory>

#include "convert/pdf_annot_attributes.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_field_steps.h"
#include "convert/pdf_widget_dictionaries.h"
#include "convert/pdf_widgets.h"
#include "objects/pdf_array.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_paths.h"
#include "objects/pdf_strings.h"

namespace {

constexpr double kLampWidth = 8.0;
constexpr double kLampHalfHeight = 7.0;
constexpr double kFullSizeFieldHeight = 28.0;
constexpr int32_t kLampFieldFlags = 65540; // push button, not exported
constexpr int32_t kLampHidden = 2;
constexpr int kIconOnly = 1;

} // namespace

CPPdfRect LampRect(const CPPdfRect& field)
{
    const double height = field.GetHeight();
    // A field 14 points high gives a scale of 0.5, so with its right edge at 200 and top at 500
    // the lamp spans 200 to 204 across and 496.5 to 503.5 upwards.
    const double scale = height < kFullSizeFieldHeight ? height / kFullSizeFieldHeight : 1.0;
    return CPPdfRect(field.GetRight(), field.GetTop() - kLampHalfHeight * scale,
                     field.GetRight() + kLampWidth * scale, field.GetTop() + kLampHalfHeight * scale);
}

void APdfLampButton::CreateLampButton(CPdfConvContext* context, const AAnnotAttributes& attributes)
{
    auto* widget = new CPdfObject(GetNumber());
    // The composite takes the widget over before the steps that may throw.
    AddObject(widget);
    RegisterWidget(context, widget->GetNumber(), APageLists::FieldsOnly);

    widget->AddName("Type", "Annot");
    widget->AddName("Subtype", "Widget");
    // Without a rectangle the scale becomes 0 and the lamp shrinks to a point at the origin.
    const CPPdfRect field = attributes.common_rect ? *attributes.common_rect : CPPdfRect(0, 0, 0, 0);
    widget->Add(CPdfName("Rect"), CPdfArray(LampRect(field)));
    widget->Add(CPdfName("Ff"), CPdfInteger(kLampFieldFlags));
    // The hidden flag keeps the lamp off both screen and paper until a script clears it.
    widget->Add(CPdfName("F"), CPdfInteger(kLampHidden));
    widget->AddName("FT", "Btn");
    widget->AddName("H", "N");
    widget->Add(CPdfName("P"), CPdfReference(context->PageObjectNumber, 0, "R"));
    AddFieldName(*widget, attributes.name + "__l_");
    widget->Add(CPdfName("TU"), CPdfUString(attributes.tooltip));
    widget->Add(CPdfName("BS"), ABorderStyleDictionary(0.0, 'S', nullptr));
    CPdfDictionary characteristics;
    characteristics.Add(CPdfName("TP"), CPdfInteger(kIconOnly));
    widget->Add(CPdfName("MK"), characteristics);
    widget->Add(CPdfName("DA"), ADAString(attributes));
    if (context->PageNode)
        widget->Add(CPdfName("Parent"), context->PageNode->GetReference());

    RegisterWidget(context, widget->GetNumber(), APageLists::AnnotsOnly);
}
