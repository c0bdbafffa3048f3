#pragma once
// The document-level objects beside the catalog and the page tree: the
// AcroForm dictionary, the document's /Names, the JavaScript name tree and
// the information dictionary. Each gets its number when the document starts
// and its entries once every page is converted; the order in which Fill adds
// them is the order in which they are written.

#include <map>
#include <string>

#include "objects/pdf_array.h"
#include "objects/pdf_dictionary.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_reference.h"

class CPdfAcroFormDictionary : public CPdfObject {
public:
    explicit CPdfAcroFormDictionary(int number) : CPdfObject(number) {}
    // /Fields, /DR, /DA (/ZaDb 0 Tf 0 g), /NeedAppearances true.
    void Fill(const CPdfDictionary& defaultResources, const CPdfArray& fields);
};

// The catalog's /Names.
class CPdfRootNameDictionary : public CPdfObject {
public:
    explicit CPdfRootNameDictionary(int number) : CPdfObject(number) {}
    // /JavaScript -> the name tree; nothing for a null tree.
    void SetJavaScript(const CPdfObject* nameTree);
};

// A name tree of a single leaf: /Names [(name) ref ...] in byte order of the
// names, without /Kids or /Limits.
class CPdfNameDictionary : public CPdfObject {
public:
    explicit CPdfNameDictionary(int number) : CPdfObject(number) {}
    // A name already there keeps its first reference.
    void Add(const std::string& name, const CPdfReference& reference);
    void Fill();

private:
    std::map<std::string, CPdfReference> names_;
};

class CPdfDocumentInfoObj : public CPdfObject {
public:
    explicit CPdfDocumentInfoObj(int number) : CPdfObject(number) {}
    // /Producer, /Creator, and /ModDate and /CreationDate: one instant, now.
    void Fill();
};
