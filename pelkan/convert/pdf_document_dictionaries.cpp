#include "convert/pdf_document_dictionaries.h"

#include "objects/pdf_date.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_strings.h"

namespace {

constexpr char kProducer[] = "Pelkan";
constexpr char kCreator[] = "Pelkan form conversion";

} // namespace

void CPdfAcroFormDictionary::Fill(const CPdfDictionary& defaultResources, const CPdfArray& fields)
{
    Add(CPdfName("Fields"), fields);
    Add(CPdfName("DR"), defaultResources);
    Add(CPdfName("DA"), CPdfSimpleString("/ZaDb 0 Tf 0 g"));
    Add(CPdfName("NeedAppearances"), CPdfBool(true));
}

void CPdfRootNameDictionary::SetJavaScript(const CPdfObject* nameTree)
{
    if (nameTree)
        Add(CPdfName("JavaScript"), nameTree->GetReference());
}

void CPdfNameDictionary::Add(const std::string& name, const CPdfReference& reference)
{
    names_.emplace(name, reference);
}

void CPdfNameDictionary::Fill()
{
    // std::map orders std::string by unsigned byte value.
    CPdfArray leaf;
    for (const auto& [name, reference] : names_) {
        // A key is read as bytes; a reader takes a raw CR in a literal string
        // for LF, and two keys that become one lose a script.
        if (name.find('\r') == std::string::npos)
            leaf.Add(CPdfSimpleString(name));
        else
            leaf.Add(CPdfHexString(name));
        leaf.Add(reference);
    }
    // Add(name, reference) is the tree's own; this is the dictionary's.
    CPdfDictionary::Add(CPdfName("Names"), leaf);
}

void CPdfDocumentInfoObj::Fill()
{
    CPdfDate now;
    now.SetNow();
    Add(CPdfName("Producer"), CPdfSimpleString(kProducer));
    Add(CPdfName("Creator"), CPdfSimpleString(kCreator));
    Add(CPdfName("ModDate"), now);
    Add(CPdfName("CreationDate"), now);
}
