/*
 * Turns an atom's property and check bits into PDF flags and colours, and gives a field its lamp
 * and script children. FieldStateOf reads the atom into an AFieldState, and the flag functions
 * work from that alone. Lamp and scripts both start at the field's next free number, so the order
 * of the calls decides which numbers they get.
 */
#include "convert/pdf_field_steps.h"

#include "convert/js_script_factory.h"
#include "convert/pdf_annot_attributes.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_lamp_button.h"
#include "korvat/atom_records.h"

namespace {

constexpr uint32_t kChkNotEmpty = 0x1;
constexpr uint32_t kErrNotEmpty = 0x1;
constexpr uint32_t kPropReadOnly = 0x2;
constexpr uint32_t kPropDisabled = 0x4;
constexpr uint32_t kPropInvisible = 0x8;
constexpr uint32_t kNoColor = 0x10000000;
constexpr int32_t kShadowAnnotFlags = 0x40; // read-only annotation

} // namespace

void RegisterWidget(CPdfConvContext* context, int number, APageLists lists)
{
    // Both passes this test and the next, so its number joins the two lists.
    if (lists != APageLists::FieldsOnly)
        context->PageAnnots.push_back(number);
    if (lists != APageLists::AnnotsOnly)
        context->PageFields.push_back(number);
}

bool ScriptsOn(const CPdfConvContext* context)
{
    // Mode 1 gives scripts without lamps, modes 2 and 3 give both, and mode 0 gives neither.
    return (context->Mode & 3) != 0;
}

bool LampsOn(const CPdfConvContext* context)
{
    return (context->Mode & 2) != 0;
}

void AddErrorLamp(CPdfConvContext* context, CPdfCompositObject& field, const AAnnotAttributes& attributes)
{
    if (!LampsOn(context))
        return;
    // The field owns the lamp before it is filled in, so a throw from CreateLampButton frees it
    // along with the field.
    AddFieldChild<APdfLampButton>(field)->CreateLampButton(context, attributes);
}

void AddFieldScripts(CPdfConvContext* context, CPdfCompositObject& field, const tagKorvatAtom* atom,
                     std::map<std::string, int>& actions)
{
    if (!context->ScriptFactory)
        return;
    std::map<int, INumPdfObject*> scripts;
    if (!context->ScriptFactory->MakeFieldEvents(atom, field.GetNextNumber(), &scripts))
        return;
    // The map runs in ascending number, so the children are added in the order of their numbers. A
    // script the field refuses still belongs to this function and is released here.
    for (const auto& [number, script] : scripts)
        if (!field.AddObject(script))
            ReleaseOwned(script);
    // An event already present in the actions gets the new number.
    for (const auto& [event, number] : context->ScriptFactory->GetScriptMap())
        actions[event] = number;
}

bool IsRequiredField(const tagKorvatFieldPart& field)
{
    // With the low bit set in err, a clear low bit in chk makes the field required, and a set one
    // excuses the empty value.
    return (field.err & kErrNotEmpty) != 0 && (field.chk & kChkNotEmpty) == 0;
}

AFieldState FieldStateOf(const tagKorvatAtom* atom)
{
    AFieldState state;
    const tagKorvatFieldPart* field = FieldPartOf(*atom);
    if (!field)
        return state;
    state.invisible = (field->fieldBits & kPropInvisible) != 0;
    state.locked = (field->fieldBits & (kPropReadOnly | kPropDisabled)) != 0;
    state.required = IsRequiredField(*field);
    // The kind is tested first because only a text atom may be read as a tagKorvatText.
    if (atom->tp == FT_TEXT)
        state.multiline = (reinterpret_cast<const tagKorvatText*>(atom)->style.format & KT_WORDBREAK) != 0;
    return state;
}

int32_t MainFieldFlags(const AFieldState& state)
{
    // An invisible field only keeps its value; nobody may type into it.
    if (state.invisible)
        return kFieldReadOnly;
    int32_t flags = state.multiline ? kFieldMultiline : 0;
    if (state.required)
        flags |= kFieldRequired;
    if (state.locked)
        flags |= kFieldReadOnly;
    return flags;
}

int32_t MainAnnotFlags(const AFieldState& state)
{
    return state.invisible ? kAnnotNoView : kAnnotPrint;
}

int32_t ShadowAnnotFlags(const AFieldState& state)
{
    return state.invisible ? kShadowAnnotFlags | kAnnotNoView : kShadowAnnotFlags;
}

bool HasColor(uint32_t colorWord)
{
    // The flag wins over the colour bits: 0x100000FF means no colour, although its low bits are
    // not zero.
    return (colorWord & kNoColor) == 0;
}

AFieldColors::AFieldColors(const tagKorvatText& text)
    : foreground(text.head.foreground), background(text.head.background), border(text.style.color),
      hasBackground(HasColor(text.head.background)), hasBorder(HasColor(text.style.color))
{
}
