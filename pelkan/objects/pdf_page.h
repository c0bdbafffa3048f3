#pragma once
// The page-level objects: the page dictionary, the page tree's kids, and the
// composite that holds a page's annotations.

#include <map>
#include <string>

#include "objects/pdf_array.h"
#include "objects/pdf_composite.h"
#include "objects/pdf_dictionary.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_reference.h"

class CPdfConvContext;

// /Type /Page, and once the page's parts have their numbers, Create adds the
// rest.
class CPdfPageObj : public CPdfObject {
public:
    explicit CPdfPageObj(int number) : CPdfObject(number, "", "Page") {}

    // Adds, as copies and in this order: Parent, Resources (written inline),
    // Contents, Annots, MediaBox and, unless `additionalActions` is null, AA:
    // a dictionary of event name -> action reference in byte order of the
    // names, empty for an empty map.
    void Create(const CPdfArray& mediaBox, const CPdfReference& parent, const CPdfDictionary& resources,
                const CPdfReference& contents, const CPdfReference& annots,
                const std::map<std::string, int>* additionalActions);
};

// /Type /Pages, with the references of its pages kept in the order added.
class CPdfPageTreeObj : public CPdfObject {
public:
    explicit CPdfPageTreeObj(int number) : CPdfObject(number, "", "Pages") {}

    void AddKid(CPdfReference page) { kids_.Add(page); }
    const CPdfArray& GetKids() const { return kids_; }
    // Once every page is in: /Count, then /Kids.
    void Fill();

private:
    CPdfArray kids_;
};

// A page's annotation objects, added with AddObject. Without any it writes
// nothing and takes no number.
class CPdfAllPageAnnots : public CPdfCompositObject {
public:
    explicit CPdfAllPageAnnots(int number) : CPdfCompositObject(number) {}

    // Builds the fields of the context's form in group order, the page name
    // field and the link annotations as its children, advancing the
    // context's next number past each; returns 1. The form conversion holds
    // it (pdf_page_fields.cpp).
    int CollectFields(CPdfConvContext* context);
};
