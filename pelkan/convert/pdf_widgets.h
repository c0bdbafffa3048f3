#pragma once
// The widget objects of the fields: each is one numbered object whose
// dictionary is the field and its widget annotation at once. A field's
// composite builds the attribute record, makes the widget at its number,
// calls the widget's creator once and keeps the widget until the document
// is written. The creators add entries in a fixed order, which is the order
// in the file. Field names are written as pdf_field_name.h says.

#include <string>

#include "convert/pdf_annot_attributes.h"
#include "convert/pdf_attribute_variants.h"
#include "convert/pdf_field_name.h"
#include "convert/pdf_widget_dictionaries.h"
#include "objects/pdf_numbered_object.h"

// A check box (FT /Btn) with the appearance states Yes and Off.
class APdfChkBox : public CPdfObject {
public:
    explicit APdfChkBox(int number) : CPdfObject(number) {}

    // Throws CPE_WrongParams when the record has no rectangle, no name or no
    // font, leaving the entries made so far. A missing on or off appearance
    // only leaves out AP. Sets an empty on_name to "Yes".
    void CreateChkBox(AChkBoxAttributes& attributes);
};

// A text field (FT /Tx), made also for hidden, shadow and hand-print widgets.
class APdfTextAnnot : public CPdfObject {
public:
    explicit APdfTextAnnot(int number) : CPdfObject(number, "", "Annot") {}

    // `appearance`: a normal appearance stream's object, or 0. False, with
    // the entries made so far, when the record has no rectangle or no name;
    // throws CPE_WrongParams when it names no font.
    bool CreateTextAnnot(const ATextAttributes& attributes, int appearance);
};

// A combo box (FT /Ch) with its options.
class APdfComboBox : public CPdfObject {
public:
    explicit APdfComboBox(int number) : CPdfObject(number, "", "Annot") {}

    // As CreateTextAnnot; the name may be empty.
    bool CreateComboBox(const AComboAttributes& attributes, int appearance);
};

// A signature field (FT /Sig); no conversion makes one.
class APdfSigAnnot : public CPdfObject {
public:
    explicit APdfSigAnnot(int number) : CPdfObject(number, "", "Annot") {}

    bool CreateSigAnnot(const ATextAttributes& attributes, int appearance);
};

// A push button (FT /Btn) that the viewer draws from its captions.
class APdfButton : public CPdfObject {
public:
    explicit APdfButton(int number) : CPdfObject(number) {}

    // False, with the entries up to the actions, when the record has no
    // name; throws CPE_WrongParams when it names no font.
    bool CreateButton(const AButtonAttributes& attributes);
};
