/*
 * Writes numbered objects around one held value. The simple kinds point value_ at a member of
 * their own, and the base class writes it. The dictionary and array kinds hold a heap copy
 * instead, released on replacement and destruction, and write their stream part after it.
 */
#include "objects/pdf_indirect_objects.h"

#include <algorithm>

#include "objects/pdf_separators.h"

std::ostream& CPdfInderectObj::Write(std::ostream& os)
{
    WriteHeader(os);
    // Without a value the object is still framed correctly, with an empty body.
    if (value_)
        value_->Write(os);
    os.put('\r');
    WriteTrailer(os);
    return os;
}

CPdfInderectRefsArray::CPdfInderectRefsArray(int number, std::vector<int>& numbers) : CPdfInderectObj(number)
{
    // The list {7, 3, 7} gives the references 3, 7, 7.
    std::sort(numbers.begin(), numbers.end());
    for (const int referenced : numbers)
        array_.Add(CPdfReference(referenced, 0, "R"));
    // The pointer leads into this same object, so there is nothing to release.
    value_ = &array_;
}

CPdfInderectInteger::CPdfInderectInteger(int number, int value) : CPdfInderectObj(number), integer_(value)
{
    value_ = &integer_;
}

namespace {

// The body shared by the dictionary and array objects.
std::ostream& writeHeldValue(std::ostream& os, IPdfObject* value)
{
    if (value) {
        CPdfSpace space;
        CPdfEndl lineEnd;
        os << *value << space << lineEnd;
    }
    return os;
}

} // namespace

CPdfDictionaryObject::~CPdfDictionaryObject()
{
    ReleaseOwned(dictionary_);
    dictionary_ = nullptr;
}

std::ostream& CPdfDictionaryObject::Write(std::ostream& os)
{
    WriteHeader(os);
    writeHeldValue(os, dictionary_);
    CPdfStream::Write(os).flush();
    WriteTrailer(os);
    return os;
}

void CPdfDictionaryObject::SetDictionary(const CPdfDictionary& dictionary)
{
    // The earlier copy is released first, so setting a dictionary twice keeps only the latest.
    ReleaseOwned(dictionary_);
    dictionary_ = new CPdfDictionary(dictionary);
}

CPdfArrayObject::~CPdfArrayObject()
{
    ReleaseOwned(array_);
    array_ = nullptr;
}

std::ostream& CPdfArrayObject::Write(std::ostream& os)
{
    WriteHeader(os);
    writeHeldValue(os, array_);
    CPdfStream::Write(os).flush();
    WriteTrailer(os);
    return os;
}

void CPdfArrayObject::SetArray(const CPdfArray& array)
{
    ReleaseOwned(array_);
    array_ = new CPdfArray(array);
}
