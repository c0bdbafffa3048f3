/*
 * Builds the widgets of a check box and of a push button as children of a composite field. Each
 * creator fills an attribute record from the atom, points it at colours and an action map, and
 * only then creates the widget from it. Most of those are locals of the creator, so the record is
 * good only until it returns, and event scripts must reach the map before the widget is created.
 */
#include "convert/pdf_check_box.h"

#include <map>
#include <string>

#include "convert/pdf_attribute_variants.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_field_steps.h"
#include "convert/pdf_widgets.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_name.h"
#include "objects/pdf_strings.h"

namespace {

// The handler stays idle until the document's open script sets LumbrixTCTX.Logic to true as its
// last step.
constexpr char kActivation[] = "if (LumbrixTCTX.Logic) pdfFieldChange();";

} // namespace

void CPdfChkBox::CreateChkBox(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    const AFieldState state = FieldStateOf(atom);
    AChkBoxAttributes a;
    a.Fill(context, atom);
    ATextAttributes b;
    b.Fill(context, atom);
    // The lamp is made while b still holds the field's own name and flags; the shadow block below
    // overwrites both.
    AddErrorLamp(context, *this, b);

    CPdfNonStrokingRGBColor foreground(atom->foreground);
    CPdfNonStrokingRGBColor background(atom->background);
    CPdfStrokingRGBColor outline(atom->foreground);

    if (ScriptsOn(context)) {
        auto* shadow = AddFieldChild<APdfTextAnnot>(*this);
        RegisterWidget(context, shadow->GetNumber(), APageLists::AnnotsOnly);
        b.name = a.name + "__h_";
        b.value.clear();
        b.def_value.clear();
        b.flags = ShadowAnnotFlags(state);
        b.field_flags = kShadowFieldFlags;
        shadow->CreateTextAnnot(b, 0);
    }

    auto* box = AddFieldChild<APdfChkBox>(*this);
    RegisterWidget(context, box->GetNumber(), APageLists::Both);
    a.text_color = &foreground;
    a.border_color = &outline;
    a.back_color = HasColor(atom->background) ? &background : nullptr;
    a.flags = MainAnnotFlags(state);
    a.field_flags = state.invisible || state.locked ? kFieldReadOnly : 0;
    std::map<std::string, int> actions;
    a.actions = &actions;
    if (ScriptsOn(context))
        AddFieldScripts(context, *this, atom, actions);
    // No appearance streams: the AcroForm asks viewers to draw the box.
    box->CreateChkBox(a);

    // The click action goes on the finished widget as /A, apart from the event scripts in the map.
    if (ScriptsOn(context)) {
        CPdfDictionary activation;
        activation.Add(CPdfName("S"), CPdfName("JavaScript"));
        activation.Add(CPdfName("JS"), CPdfSimpleString(kActivation));
        box->Add(CPdfName("A"), activation);
    }
}

void CPdfButton::CreateButton(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    AButtonAttributes b;
    b.Fill(context, atom);
    auto* widget = AddFieldChild<APdfButton>(*this);
    // Listed as a field now and as an annotation only after CreateButton, so a throw in between
    // leaves no annotation entry.
    RegisterWidget(context, widget->GetNumber(), APageLists::FieldsOnly);

    CPdfNonStrokingRGBColor foreground(atom->foreground);
    // A button keeps its background even where the form leaves it clear.
    CPdfNonStrokingRGBColor background(atom->background);
    CPdfNonStrokingGrayColor white(1.0);
    CPdfNonStrokingGrayColor grey(0.4);
    b.text_color = &foreground;
    b.border_color = SharedStrokingBlack();
    b.back_color = &background;
    b.white_color = &white;
    b.grey_color = &grey;

    std::map<std::string, int> actions;
    b.actions = &actions;
    if (context->Mode != 0)
        AddFieldScripts(context, *this, atom, actions);
    widget->CreateButton(b);
    RegisterWidget(context, widget->GetNumber(), APageLists::AnnotsOnly);
}
