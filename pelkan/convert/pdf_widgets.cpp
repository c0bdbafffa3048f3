/*
 * Turns attribute records into the dictionaries of check boxes, text fields, combo boxes,
 * signature fields and push buttons. The helpers write the entries these share, and mostly skip a
 * value that stands for nothing, such as a number of 0. Text and signature fields open through
 * addFieldHead; the others write their own heads. The check box throws when its rectangle or name
 * is missing, while the others that refuse a record for one return false; in each of them a
 * missing font makes ADAString throw.
 */
#include "convert/pdf_widgets.h"

#include <exception>

#include "convert/pdf_resource_dictionary.h"
#include "objects/pdf_array.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"

namespace {

// A widget's page (P) and parent field (Parent) exist only once numbered.
void addReference(CPdfDictionary& dictionary, const char* key, int number)
{
    if (number != 0)
        dictionary.Add(CPdfName(key), CPdfReference(number, 0, "R"));
}

void addInteger(CPdfDictionary& dictionary, const char* key, int32_t value)
{
    dictionary.Add(CPdfName(key), CPdfInteger(value));
}

// A dictionary that has entries; MK and BS are left out when empty.
void addWhenFilled(CPdfDictionary& dictionary, const char* key, const CPdfDictionary& value)
{
    if (value.GetCount() > 0)
        dictionary.Add(CPdfName(key), value);
}

// A record with a negative width and style -1 ends up without BS, as no dashes are passed here.
void addBorderStyle(CPdfDictionary& dictionary, const AAnnotAttributes& aa)
{
    addWhenFilled(dictionary, "BS", ABorderStyleDictionary(aa.border_width, aa.border_style, nullptr));
}

// Only the normal caption is passed on, with rotation 0. Text, combo and signature widgets hand in
// their value as the caption.
void addCharacteristics(CPdfDictionary& dictionary, const AAnnotAttributes& aa, const std::string& caption)
{
    addWhenFilled(dictionary, "MK",
                  AWidgetMKDictionary(ColorOf(aa.border_color), ColorOf(aa.back_color), &caption, nullptr,
                                      nullptr, 0));
}

// The field's event actions in byte order of the event names.
void addActions(CPdfDictionary& dictionary, const AAnnotAttributes& aa)
{
    // No map and an empty map mean the same, so callers may attach a map before they know whether
    // it gets any actions.
    if (!aa.actions || aa.actions->empty())
        return;
    CPdfDictionary events;
    for (const auto& [event, number] : *aa.actions)
        events.Add(CPdfName(event), CPdfReference(number, 0, "R"));
    dictionary.Add(CPdfName("AA"), events);
}

// An object number of 0 stands for no appearance stream, and AP is then left out.
void addNormalAppearance(CPdfDictionary& dictionary, int appearance)
{
    if (appearance != 0)
        dictionary.Add(CPdfName("AP"), AAppearanceDictionary(CPdfReference(appearance, 0, "R"), nullptr, nullptr));
}

// The entries a text or signature field's widget opens with, in the order
// they are written (`highlight` adds the outline highlight); false without a
// rectangle or a name.
bool addFieldHead(CPdfDictionary& widget, const ATextAttributes& aa, const char* fieldType, bool highlight)
{
    widget.AddName("Subtype", "Widget");
    if (!aa.common_rect)
        return false;
    widget.Add(CPdfName("Rect"), CPdfArray(*aa.common_rect));
    if (highlight)
        widget.AddName("H", "O");
    if (aa.flags != 0)
        addInteger(widget, "F", aa.flags);
    if (aa.field_flags != 0)
        addInteger(widget, "Ff", aa.field_flags);
    addReference(widget, "P", aa.page_num);
    if (aa.name.empty())
        return false;
    AddFieldName(widget, aa.name);
    addReference(widget, "Parent", aa.parent_num);
    widget.AddName("FT", fieldType);
    if (!aa.tooltip.empty())
        widget.Add(CPdfName("TU"), CPdfUString(aa.tooltip));
    return true;
}

// DA refers to the font by its resource name, so DR must list the same name with the font's
// object.
void addFontResources(CPdfDictionary& dictionary, const AAnnotAttributes& aa)
{
    CPdfResorceDictionary resources;
    resources.AddFont(aa.font_name, aa.font_num);
    resources.Fill();
    dictionary.Add(CPdfName("DR"), resources);
}

} // namespace

// The record is not const because an empty on_name is filled in below, which the caller then sees.
void APdfChkBox::CreateChkBox(AChkBoxAttributes& aa)
{
    AddName("Type", "Annot");
    AddName("Subtype", "Widget");
    if (!aa.common_rect)
        throw CPE_WrongParams("APdfChkBox::CreateChkBox() aa->common_rect = NULL");
    Add(CPdfName("Rect"), CPdfArray(*aa.common_rect));
    if (aa.field_flags != 0)
        addInteger(*this, "Ff", aa.field_flags);
    if (aa.flags != 0)
        addInteger(*this, "F", aa.flags);
    addReference(*this, "P", aa.page_num);
    addReference(*this, "Parent", aa.parent_num);
    AddName("FT", "Btn");
    if (aa.name.empty())
        throw CPE_WrongParams("APdfChkBox::CreateChkBox() aa->name.size() = 0");
    AddFieldName(*this, aa.name);
    // Outside the try below on purpose of effect: a missing font still throws, and only a failure
    // in the characteristics is passed over.
    Add(CPdfName("DA"), ADAString(aa));
    if (!aa.tooltip.empty())
        Add(CPdfName("TU"), CPdfUString(aa.tooltip));
    // No down or rollover caption: the box shows its one character in every
    // state. A box without characteristics is still a box.
    try {
        // MK is built in full before it is added, so a failure while building it leaves no
        // half-made entry.
        addCharacteristics(*this, aa, aa.caption);
    } catch (const std::exception&) {
    }
    addBorderStyle(*this, aa);
    // Without both appearance streams the viewer draws the box itself.
    if (aa.OnStrm > 0 && aa.OffStrm > 0) {
        CPdfDictionary states;
        states.Add(CPdfName("Yes"), CPdfReference(aa.OnStrm, 0, "R"));
        states.Add(CPdfName("Off"), CPdfReference(aa.OffStrm, 0, "R"));
        CPdfDictionary appearances;
        appearances.Add(CPdfName("N"), states);
        // The pressed state uses the same streams as the normal one, so the box looks the same
        // while held down.
        appearances.Add(CPdfName("D"), states);
        Add(CPdfName("AP"), appearances);
    }
    if (aa.on_name.empty())
        aa.on_name = "Yes";
    // A checked box with no on_name gets /Yes, an unchecked one /Off whatever its on_name.
    const CPdfName state(aa.checked ? aa.on_name : "Off");
    Add(CPdfName("V"), state);
    Add(CPdfName("DV"), state);
    // AS picks the appearance shown, V is the value and DV the value after a reset; one name for
    // all three keeps them in step.
    Add(CPdfName("AS"), state);
    addActions(*this, aa);
}

// False comes only from addFieldHead, before any of the entries below is added.
bool APdfTextAnnot::CreateTextAnnot(const ATextAttributes& aa, int appearance)
{
    if (!addFieldHead(*this, aa, "Tx", true))
        return false;
    // A limit of 0 or less is left out, which in PDF means no limit.
    if (aa.max_len > 0)
        addInteger(*this, "MaxLen", aa.max_len);
    if (!aa.value.empty())
        Add(CPdfName("V"), CPdfUString(aa.value));
    if (!aa.def_value.empty())
        Add(CPdfName("DV"), CPdfUString(aa.def_value));
    // The border and colours come from the record alone, so a widget whose colours were set to
    // null, like the main one of a text field, gets no BC or BG.
    addBorderStyle(*this, aa);
    addCharacteristics(*this, aa, aa.value);
    Add(CPdfName("DA"), ADAString(aa));
    addFontResources(*this, aa);
    addNormalAppearance(*this, appearance);
    addActions(*this, aa);
    // 0 is left aligned, the PDF default, and needs no entry.
    if (aa.quadding > 0)
        addInteger(*this, "Q", aa.quadding);
    return true;
}

// Does not go through addFieldHead: F and Ff are written even when 0 in the record, and the name
// is not checked for being empty.
bool APdfComboBox::CreateComboBox(const AComboAttributes& aa, int appearance)
{
    AddName("Subtype", "Widget");
    if (!aa.common_rect)
        return false;
    Add(CPdfName("Rect"), CPdfArray(*aa.common_rect));
    addInteger(*this, "F", aa.flags);
    addReference(*this, "P", aa.page_num);
    AddFieldName(*this, aa.name);
    AddName("FT", "Ch");
    if (!aa.tooltip.empty())
        Add(CPdfName("TU"), CPdfUString(aa.tooltip));
    addCharacteristics(*this, aa, aa.value);
    addBorderStyle(*this, aa);
    Add(CPdfName("DA"), ADAString(aa));
    // 0x20000 is the PDF combo flag; without it a Ch field is a list box. Field flags of 0 are
    // thus written as 131072.
    addInteger(*this, "Ff", aa.field_flags | 0x20000);
    addNormalAppearance(*this, appearance);
    addActions(*this, aa);
    // A null list writes no Opt, an empty one writes an empty array. Each option is a pair, the
    // exported value first and the text shown second, as PDF expects.
    if (aa.options) {
        CPdfArray options;
        for (const auto& [exported, shown] : *aa.options) {
            CPdfArray option;
            option.Add(CPdfUString(exported));
            option.Add(CPdfUString(shown));
            options.Add(option);
        }
        Add(CPdfName("Opt"), options);
    }
    // Written even when empty, unlike in a text field, and the default is the current value, so a
    // reset brings back what the form was converted with.
    Add(CPdfName("V"), CPdfUString(aa.value));
    Add(CPdfName("DV"), CPdfUString(aa.value));
    // A parent of 0 would point at the free head of the cross-reference table.
    addReference(*this, "Parent", aa.parent_num);
    return true;
}

// Shares the text field's head but asks for no highlight, and writes no V, DV, DR or Q; the
// record's value appears only as the MK caption.
bool APdfSigAnnot::CreateSigAnnot(const ATextAttributes& aa, int appearance)
{
    if (!addFieldHead(*this, aa, "Sig", false))
        return false;
    addBorderStyle(*this, aa);
    addCharacteristics(*this, aa, aa.value);
    Add(CPdfName("DA"), ADAString(aa));
    addNormalAppearance(*this, appearance);
    addActions(*this, aa);
    return true;
}

bool APdfButton::CreateButton(const AButtonAttributes& aa)
{
    AddName("Type", "Annot");
    AddName("Subtype", "Widget");
    // A missing rectangle is no failure here: the button is made without Rect.
    if (aa.common_rect)
        Add(CPdfName("Rect"), CPdfArray(*aa.common_rect));
    if (aa.flags != 0)
        addInteger(*this, "F", aa.flags);
    if (aa.field_flags != 0)
        addInteger(*this, "Ff", aa.field_flags);
    addReference(*this, "P", aa.page_num);
    addActions(*this, aa);
    // By this point the flags, page and actions are in the dictionary, and they stay there when an
    // unnamed button returns false.
    if (aa.name.empty())
        return false;
    AddFieldName(*this, aa.name);
    addReference(*this, "Parent", aa.parent_num);
    AddName("FT", "Btn");
    // The one widget here with three captions; an empty one is dropped by the MK dictionary.
    addWhenFilled(*this, "MK",
                  AWidgetMKDictionary(ColorOf(aa.border_color), ColorOf(aa.back_color), &aa.caption,
                                      &aa.down_caption, &aa.rollover_caption, 0));
    addBorderStyle(*this, aa);
    Add(CPdfName("DA"), ADAString(aa));
    addFontResources(*this, aa);
    // Push highlighting makes the viewer show the down state while the button is held, which is
    // when the down caption is seen.
    AddName("H", "P");
    addInteger(*this, "Q", 1); // captions centred
    return true;
}
