/*
 * Holds the elements of a PDF array as heap objects and writes them between brackets. The
 * constructors and Add overloads make an object from their argument, and Append puts it at the end
 * of the one list that Write walks in order. Copying an array copies the pointers and adds a use
 * to each element, which the copy's destructor gives back.
 */
#include "objects/pdf_array.h"

#include "objects/owned_copy.h"
#include "objects/pdf_colors.h"
#include "objects/pdf_dictionary.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_paths.h"
#include "objects/pdf_reference.h"
#include "objects/pdf_separators.h"
#include "objects/pdf_strings.h"

CPdfArray::CPdfArray(const CPPdfRect& rect)
{
    for (const double side : {rect.GetLeft(), rect.GetBottom(), rect.GetRight(), rect.GetTop()})
        AddReal(side);
}

CPdfArray::CPdfArray(const CPdfColor& color)
{
    std::vector<double> components;
    color.GetComponents(components);
    for (const double component : components)
        AddReal(component);
}

// The base is made fresh, so the source's use count is not taken over. Elements added to either
// array later do not show in the other.
CPdfArray::CPdfArray(const CPdfArray& other) : CBasePdfObject(), elements_(other.elements_)
{
    for (IPdfObject* element : elements_)
        element->AddRef();
}

CPdfArray::~CPdfArray()
{
    for (IPdfObject* element : elements_)
        ReleaseOwned(element);
}

std::ostream& CPdfArray::Write(std::ostream& os)
{
    CPdfSpace space;
    os << "[ ";
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // Spaces and line breaks added as elements get separators around them too.
        if (i > 0)
            os << space;
        os << *elements_[i];
    }
    return os << " ]";
}

void CPdfArray::Add(const CPdfName& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfString& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfSimpleString& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfUString& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfHexString& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfHexUString& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfReference& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfReal& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfInteger& value) { Append(OwnedCopy(value)); }
void CPdfArray::Add(const CPdfBool& value) { Append(OwnedCopy(value)); }
// An array added to itself nests its state before the call, as the copy is made first.
void CPdfArray::Add(const CPdfArray& value) { Append(new CPdfArray(value)); }
void CPdfArray::Add(const CPdfDictionary& value) { Append(new CPdfDictionary(value)); }
void CPdfArray::Add(const std::string& text) { Append(new CPdfString(text)); }
// Null still adds an element, an empty text, so later ones keep their positions.
void CPdfArray::Add(const char* text) { Append(new CPdfString(text ? text : "")); }

void CPdfArray::AddReal(double value) { Append(new CPdfReal(value)); }
void CPdfArray::AddInteger(int value) { Append(new CPdfInteger(value)); }
void CPdfArray::AddSpace() { Append(new CPdfSpace); }
void CPdfArray::AddEndl() { Append(new CPdfEndl); }

void CPdfArray::Append(IPdfObject* object)
{
    // Null is dropped and leaves the count unchanged.
    if (object)
        elements_.push_back(object);
}
