/*
 * Fills the page and page tree dictionaries once the numbers they refer to are known.
 */
#include "objects/pdf_page.h"

#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"

void CPdfPageObj::Create(const CPdfArray& mediaBox, const CPdfReference& parent, const CPdfDictionary& resources,
                         const CPdfReference& contents, const CPdfReference& annots,
                         const std::map<std::string, int>* additionalActions)
{
    Add(CPdfName("Parent"), parent);
    Add(CPdfName("Resources"), resources);
    Add(CPdfName("Contents"), contents);
    Add(CPdfName("Annots"), annots);
    Add(CPdfName("MediaBox"), mediaBox);
    if (!additionalActions)
        return;
    // std::map orders std::string keys by unsigned byte value.
    CPdfDictionary actions;
    // Each event points at its action by object number, so 12 becomes the reference 12 0 R.
    for (const auto& [event, number] : *additionalActions)
        actions.Add(CPdfName(event), CPdfReference(number, 0, "R"));
    Add(CPdfName("AA"), actions);
}

void CPdfPageTreeObj::Fill()
{
    // The count is fixed here, so a kid added after Fill would not be counted.
    Add(CPdfName("Count"), CPdfInteger(static_cast<int32_t>(kids_.GetCount())));
    Add(CPdfName("Kids"), kids_);
}
