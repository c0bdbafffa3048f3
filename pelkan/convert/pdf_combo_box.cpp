/*
 * Builds a combo box field from a text atom and its word list. The combo's attribute record is
 * filled first and the shadow's is copied from it; only then is the combo's rectangle shifted for
 * a field of cells. Both widgets pass to the composite before the lamp and scripts are added, and
 * the combo is created last from the finished record.
 */
#include "convert/pdf_combo_box.h"

#include <korvat/atom_records.h>
#include <korvat/field_values.h>
#include <korvat/korvat.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_field_steps.h"
#include "convert/pdf_hpr_ground.h"
#include "convert/pdf_widgets.h"
#include "convert/pdf_word_list.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_exception.h"

namespace {

constexpr int32_t kComboField = 0x20000;
constexpr int32_t kComboEditable = 0x40000;
constexpr uint8_t kOnlyFromList = 0x01;
constexpr int16_t kSubtypeCells = 0;

// An invisible field returns early, so it is never editable or required. Otherwise vocBits 0x00
// gives 0x20000 | 0x40000 = 0x60000 and 0x01 gives 0x20000, before the required and locked bits.
int32_t ComboFieldFlags(const tagKorvatText& text, const AFieldState& state)
{
    if (state.invisible)
        return kComboField | kFieldReadOnly;
    int32_t flags = kComboField;
    if ((text.vocBits & kOnlyFromList) == 0)
        flags |= kComboEditable;
    if (state.required)
        flags |= kFieldRequired;
    if (state.locked)
        flags |= kFieldReadOnly;
    return flags;
}

} // namespace

AOptionList CPdfComboBox::ListOptions(const tagKorvatText& field)
{
    AOptionList options;
    const std::optional<std::vector<std::string>> words = pelkan::ReadWordList(pelkan::WordListName(field));
    if (!words)
        return options;
    // A list that loads without words can still give one blank pair, which passes the empty-list
    // check in CreateComboBox.
    if (pelkan::WantsBlankChoice(field))
        options.emplace_back("", "");
    for (const std::string& word : *words)
        options.emplace_back(word, word);
    return options;
}

void CPdfComboBox::CreateComboBox(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    const auto& text = *reinterpret_cast<const tagKorvatText*>(atom);
    const AFieldState state = FieldStateOf(atom);
    // The shadow takes the composite's own number and the combo the next: 12 gives 12 and 13.
    // Until release, the smart pointers free both if a step throws.
    auto shadow = std::make_unique<APdfTextAnnot>(GetNumber());
    auto combo = std::make_unique<APdfComboBox>(GetNumber() + 1);

    AComboAttributes a;
    a.Fill(context, atom);
    AFieldColors colors(text);
    a.text_color = &colors.foreground;

    const AOptionList options = ListOptions(text);
    // Without scripts an empty list is accepted, and the combo is made with no options.
    if (options.empty() && ScriptsOn(context))
        throw CPdfException("CPdfComboBox::CreateComboBox() Empty list.");
    a.options = &options;
    // The field shows its value from the start, as a text field does; the
    // open script sets it again where it fills the list.
    a.value = korvat::ShownValue(context->FormHandle, *atom);
    a.flags = state.invisible ? kAnnotPrint | kAnnotNoView : kAnnotPrint;
    a.field_flags = ComboFieldFlags(text, state);
    std::map<std::string, int> actions;
    a.actions = &actions;

    // The shadow shares the combo's rectangle, which a cell background
    // below moves.
    ATextAttributes s(a);
    s.value = a.value;
    s.def_value = a.value;
    s.name = a.name + "__h_";
    s.flags = ShadowAnnotFlags(state);
    s.field_flags = kShadowFieldFlags;
    s.with_scripts = 0;
    s.actions = nullptr;
    s.border_color = nullptr;

    // The cell colours go to the page content, so the widget gets no background here. With
    // char_space 6 a left edge of 100 becomes 103, while the shadow keeps 100.
    if (text.subtype == kSubtypeCells) {
        ACombAttributes cells;
        cells.Fill(context, atom);
        cells.back_color = colors.Background();
        cells.border_color = colors.Border();
        if (!state.invisible && context->Contents)
            context->Contents->Append(AHprGroundStrm(cells));
        // Each character stands in the middle of its cell.
        a.rect.SetLeft(a.rect.GetLeft() + a.char_space / 2);
    } else {
        a.back_color = colors.Background();
    }
    shadow->CreateTextAnnot(s, 0);

    APdfTextAnnot* shadowWidget = shadow.get();
    APdfComboBox* comboWidget = combo.get();
    AddObject(shadow.release());
    AddObject(combo.release());
    AddErrorLamp(context, *this, a);
    if (context->Mode != 0)
        AddFieldScripts(context, *this, atom, actions);
    comboWidget->CreateComboBox(a, 0);

    // Registration comes last, so a throw while building leaves neither widget in the page's
    // lists.
    RegisterWidget(context, shadowWidget->GetNumber(), APageLists::AnnotsOnly);
    RegisterWidget(context, comboWidget->GetNumber(), APageLists::Both);
}
