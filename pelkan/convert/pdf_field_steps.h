#pragma once
// The steps every field builder shares. A field is a composite whose
// children take the numbers N, N+1, ... in the order they are made, so the
// field's next free number is always the number of its next child; the
// error lamp and the event scripts are made at that number like a widget.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "objects/pdf_colors.h"
#include "objects/pdf_composite.h"

class AAnnotAttributes;
class CPdfConvContext;
struct tagKorvatAtom;
struct tagKorvatFieldPart;
struct tagKorvatText;

// Which widget lists of the page a widget joins.
enum class APageLists { AnnotsOnly, FieldsOnly, Both };

// The field's next child, made at its next number and owned by the field.
template <typename Child>
Child* AddFieldChild(CPdfCompositObject& field)
{
    auto child = std::make_unique<Child>(field.GetNextNumber());
    Child* made = child.get();
    field.AddObject(child.release());
    return made;
}

// Appends the widget's number to the page's annotations, fields or both.
void RegisterWidget(CPdfConvContext* context, int number, APageLists lists);

// The scripts of the context's mode: either mode bit turns them on.
bool ScriptsOn(const CPdfConvContext* context);
bool LampsOn(const CPdfConvContext* context);

// The error lamp of the field, when the mode asks for lamps: a hidden push
// button at the field's next number, named after `attributes`.
void AddErrorLamp(CPdfConvContext* context, CPdfCompositObject& field, const AAnnotAttributes& attributes);

// The field's event actions from the context's script factory, numbered
// from the field's next number on and kept as its children; their event
// names and numbers go into `actions`.
void AddFieldScripts(CPdfConvContext* context, CPdfCompositObject& field, const tagKorvatAtom* atom,
                     std::map<std::string, int>& actions);

// What the form says of a text field or mark that decides its flags.
struct AFieldState {
    bool invisible = false;
    bool locked = false;    // read-only or disabled
    bool required = false;  // an empty value is an error that no check excuses
    bool multiline = false; // text fields only
};

// An empty value is an error that no check excuses.
bool IsRequiredField(const tagKorvatFieldPart& field);

AFieldState FieldStateOf(const tagKorvatAtom* atom);

// Ff and F of the widget that carries a text field's value.
int32_t MainFieldFlags(const AFieldState& state);
int32_t MainAnnotFlags(const AFieldState& state);

// F of a read-only shadow or background widget.
int32_t ShadowAnnotFlags(const AFieldState& state);

// A colour word of the form: its low 24 bits, unless bit 28 says none.
bool HasColor(uint32_t colorWord);

// The colours one text field or combo box is drawn with; Background() and
// Border() are null for "no colour".
struct AFieldColors {
    explicit AFieldColors(const tagKorvatText& text);

    CPdfNonStrokingRGBColor* Background() { return hasBackground ? &background : nullptr; }
    CPdfStrokingRGBColor* Border() { return hasBorder ? &border : nullptr; }

    CPdfNonStrokingRGBColor foreground;
    CPdfNonStrokingRGBColor background;
    CPdfStrokingRGBColor border;
    bool hasBackground;
    bool hasBorder;
};
