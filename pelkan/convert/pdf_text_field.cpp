/*
 * Builds each field as a composite of text widgets, which are added and registered first and
 * filled in later from attribute records. CreateTextField passes one record through all its
 * widgets and changes it between them, so the order of those changes decides what each widget
 * gets. CreateHprField fills separate records for the cells, the shadow and the main widget. The
 * records hold plain pointers to the local colours and action map, which must outlive the
 * CreateTextAnnot calls.
 */
#include "convert/pdf_text_field.h"

#include <korvat/atom_records.h>

#include <map>
#include <string>

#include "convert/pdf_attribute_variants.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_field_steps.h"
#include "convert/pdf_hpr_ground.h"
#include "convert/pdf_widgets.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_compressed_object.h"

void CPdfTextField::CreateTextField(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    const AFieldState state = FieldStateOf(atom);
    ATextAttributes a;
    a.Fill(context, atom);
    const std::string name = a.name;
    AFieldColors colors(*reinterpret_cast<const tagKorvatText*>(atom));

    // Added and registered ahead of the others but filled last, because by then the shared record
    // can lose its value and scripts without harm to the main widget.
    auto* background = AddFieldChild<APdfTextAnnot>(*this);
    RegisterWidget(context, background->GetNumber(), APageLists::Both);

    if (ScriptsOn(context)) {
        auto* shadow = AddFieldChild<APdfTextAnnot>(*this);
        RegisterWidget(context, shadow->GetNumber(), APageLists::Both);
        // The value set by Fill is still in the record here, so the shadow carries the same text
        // as the main widget.
        a.name = name + "__h_";
        a.border_color = colors.Border();
        a.flags = ShadowAnnotFlags(state);
        a.field_flags = kShadowFieldFlags;
        shadow->CreateTextAnnot(a, 0);
    }

    // Undoes the shadow's suffix. The main widget gets no border or background of its own, since
    // the background widget brings the fill.
    a.name = name;
    a.border_color = nullptr;
    a.back_color = nullptr;
    auto* main = AddFieldChild<APdfTextAnnot>(*this);
    RegisterWidget(context, main->GetNumber(), APageLists::Both);
    // The lamp is made while the record holds the field's plain name, before flags and actions are
    // set for the main widget.
    AddErrorLamp(context, *this, a);

    // In mode 0 the map stays empty, and an empty map writes no AA entry.
    std::map<std::string, int> actions;
    if (a.with_scripts) {
        a.actions = &actions;
        if (context->Mode != 0)
            AddFieldScripts(context, *this, atom, actions);
    }
    a.flags = MainAnnotFlags(state);
    a.field_flags = MainFieldFlags(state);
    a.text_color = &colors.foreground;
    main->CreateTextAnnot(a, 0);

    // The value must be cleared only now, after the main widget is written.
    a.name = name + "__g_";
    a.value.clear();
    a.def_value.clear();
    a.flags = ShadowAnnotFlags(state);
    a.field_flags = kShadowFieldFlags;
    a.actions = nullptr;
    a.back_color = colors.Background();
    a.with_scripts = 0;
    background->CreateTextAnnot(a, 0);
}

void CPdfHprField::CreateHprField(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    const AFieldState state = FieldStateOf(atom);
    auto* shadow = AddFieldChild<APdfTextAnnot>(*this);
    RegisterWidget(context, shadow->GetNumber(), APageLists::AnnotsOnly);
    auto* main = AddFieldChild<APdfTextAnnot>(*this);
    RegisterWidget(context, main->GetNumber(), APageLists::Both);

    // The lamp takes this record before the colours go in; they are set below for the drawn cells
    // only.
    ACombAttributes cells;
    cells.Fill(context, atom);
    AddErrorLamp(context, *this, cells);
    AFieldColors colors(*reinterpret_cast<const tagKorvatText*>(atom));

    ATextAttributes h;
    h.FillHpr(context, atom);
    h.name += "__h_";
    int32_t shadowFieldFlags = kShadowFieldFlags;
    // An invisible field draws no cells and its shadow shows nothing.
    if (!state.invisible) {
        cells.back_color = colors.Background();
        cells.border_color = colors.Border();
        if (state.multiline)
            shadowFieldFlags |= kFieldMultiline;
        if (context->Contents)
            context->Contents->Append(AHprGroundStrm(cells));
    }
    // Unlike the text field's shadow, this one does not use ShadowAnnotFlags: it has no flags
    // unless the field is invisible.
    h.flags = state.invisible ? kAnnotNoView : 0;
    h.field_flags = shadowFieldFlags;
    h.actions = nullptr;
    h.border_color = nullptr;
    h.value.clear();
    h.def_value.clear();
    shadow->CreateTextAnnot(h, 0);

    // Filled afresh rather than reused, because the shadow's record has lost its value and carries
    // the suffix.
    ATextAttributes m;
    m.FillHpr(context, atom);
    m.flags = MainAnnotFlags(state);
    m.field_flags = MainFieldFlags(state);
    m.text_color = &colors.foreground;
    m.border_color = nullptr;
    m.back_color = nullptr;
    std::map<std::string, int> actions;
    m.actions = &actions;
    if (context->Mode != 0)
        AddFieldScripts(context, *this, atom, actions);
    main->CreateTextAnnot(m, 0);
}
