/*
 * Keeps key and value pairs in a vector and writes them in that order. The Add overloads make a
 * heap object and hand it to Insert, the one place where entries are stored. Copies of a
 * dictionary point to the same values, so use counts decide when a value is deleted.
 */
#include "objects/pdf_dictionary.h"

#include "objects/owned_copy.h"
#include "objects/pdf_array.h"
#include "objects/pdf_date.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_reference.h"
#include "objects/pdf_separators.h"
#include "objects/pdf_strings.h"

// The base is default-constructed, so the source's use count is not taken over. Each shared value
// gets one AddRef to balance the ReleaseOwned in this copy's destructor.
CPdfDictionary::CPdfDictionary(const CPdfDictionary& other) : CBasePdfObject(), entries_(other.entries_)
{
    for (Entry& entry : entries_)
        entry.second->AddRef();
}

CPdfDictionary::~CPdfDictionary()
{
    for (Entry& entry : entries_)
        ReleaseOwned(entry.second);
}

std::ostream& CPdfDictionary::Write(std::ostream& os)
{
    CPdfSpace space;
    os << "<< ";
    for (Entry& entry : entries_)
        os << entry.first << space << *entry.second << space;
    return os << ">>";
}

void CPdfDictionary::Add(const CPdfName& key, const CPdfName& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfString& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfSimpleString& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfUString& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfHexString& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfHexUString& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfReference& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfReal& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfInteger& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfBool& value) { Insert(key, OwnedCopy(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfDate& value) { Insert(key, OwnedCopy(value)); }
// The copy constructor is used here, so the caller's array may go out of scope after the call.
void CPdfDictionary::Add(const CPdfName& key, const CPdfArray& value) { Insert(key, new CPdfArray(value)); }
void CPdfDictionary::Add(const CPdfName& key, const CPdfDictionary& value)
{
    Insert(key, new CPdfDictionary(value));
}
void CPdfDictionary::Add(const CPdfName& key, const std::string& text) { Insert(key, new CPdfString(text)); }
// A null pointer becomes an empty text, and the entry is still added.
void CPdfDictionary::Add(const CPdfName& key, const char* text) { Insert(key, new CPdfString(text ? text : "")); }

void CPdfDictionary::AddName(const char* key, const char* value)
{
    if (!key || !value || !*value)
        return;
    Insert(CPdfName(key), new CPdfName(value));
}

void CPdfDictionary::AddEndl()
{
    // Write treats this as an ordinary entry: the empty key, a space, then the line break as its
    // value.
    Insert(CPdfName(""), new CPdfEndl);
}

// No AddRef is made here, yet the destructor calls ReleaseOwned once per entry, so the caller must
// hand over its ownership with the object. A null object is ignored, which lets Write dereference
// every value unchecked.
void CPdfDictionary::Insert(const CPdfName& key, IPdfObject* object)
{
    if (object)
        entries_.emplace_back(key, object);
}
