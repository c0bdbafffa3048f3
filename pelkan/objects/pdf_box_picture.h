#pragma once
// The pictures of a form's picture atoms. A picture is embedded once per
// document: the first atom that shows it (by its file name text as the form
// stores it) makes a CPdfImg, which owns the image object; every later atom
// showing it, on any page, only draws it again under the same XObject name.

#include <korvat/atom_records.h>
#include <korvat/korvat.h>

#include <memory>
#include <string>

#include "objects/pdf_composite.h"
#include "objects/pdf_image_objects.h"

class CPdfConvContext;
class CPdfPageTransform;

// Two numbered objects: the image object N and its stream length N + 1.
class CPdfImg : public CPdfCompositObject {
public:
    explicit CPdfImg(int number) : CPdfCompositObject(number) {}

    // Makes the image object of the atom's picture, drawn into the atom's
    // rectangle and named `name` in page resources. Called once, right after
    // construction.
    void Build(KorvatHandle form, const tagKorvatPict& atom, const CPdfPageTransform* transform,
               const std::string& name);

    // The first placement of the picture, for the page that made it.
    const CPdfStream& GetPlacement() const;
    const std::string& GetName() const { return name_; }
    CPdfInlineImgObj* GetImage() const { return image_.get(); }

    std::ostream& Write(std::ostream& os) override;
    int GetObjectCount() const override { return 2; }
    int GetNextNumber() const override { return GetNumber() + 2; }

private:
    std::unique_ptr<CPdfInlineImgObj> image_;
    std::string name_;
};

// Draws a picture atom into the page content and names its XObject in the
// page resources. Returns the new CPdfImg when the atom is the first to show
// its picture in the document (the caller keeps it among the page's
// objects; NextNumber is already past it), else null. A deleted atom draws
// nothing and takes no number.
INumPdfObject* PlaceBoxPicture(CPdfConvContext* context, const tagKorvatPict* atom);
