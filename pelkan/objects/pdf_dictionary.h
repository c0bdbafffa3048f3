#pragma once
// "<< /Key value ... >>": entries in the order they were added. Keys are not
// unique: a key added twice is written twice. The dictionary owns its values;
// Add stores a heap copy of the value given, Insert takes the object itself.
// A copy of a dictionary shares the values with the source.
//
// The use count is a virtual base, so that a numbered object, which is both a
// dictionary and a stream, carries a single one.

#include <string>
#include <utility>
#include <vector>

#include "objects/pdf_name.h"
#include "objects/pdf_object.h"

class CPdfString;
class CPdfSimpleString;
class CPdfUString;
class CPdfHexString;
class CPdfHexUString;
class CPdfReference;
class CPdfReal;
class CPdfInteger;
class CPdfBool;
class CPdfDate;
class CPdfArray;

class CPdfDictionary : public virtual CBasePdfObject {
public:
    CPdfDictionary() = default;
    CPdfDictionary(const CPdfDictionary& other);
    CPdfDictionary& operator=(const CPdfDictionary&) = delete;
    ~CPdfDictionary() override;

    std::ostream& Write(std::ostream& os) override;

    void Add(const CPdfName& key, const CPdfName& value);
    void Add(const CPdfName& key, const CPdfString& value);
    void Add(const CPdfName& key, const CPdfSimpleString& value);
    void Add(const CPdfName& key, const CPdfUString& value);
    void Add(const CPdfName& key, const CPdfHexString& value);
    void Add(const CPdfName& key, const CPdfHexUString& value);
    void Add(const CPdfName& key, const CPdfReference& value);
    void Add(const CPdfName& key, const CPdfReal& value);
    void Add(const CPdfName& key, const CPdfInteger& value);
    void Add(const CPdfName& key, const CPdfBool& value);
    void Add(const CPdfName& key, const CPdfDate& value);
    void Add(const CPdfName& key, const CPdfArray& value);
    void Add(const CPdfName& key, const CPdfDictionary& value);
    // Raw text, written as it stands.
    void Add(const CPdfName& key, const std::string& text);
    void Add(const CPdfName& key, const char* text);

    // key -> /value. An empty value would leave the key without a value, so
    // then nothing is added.
    void AddName(const char* key, const char* value);
    // An entry with the empty key and a line break: the written dictionary
    // goes on on a new line.
    void AddEndl();

    // Takes ownership of a heap object.
    void Insert(const CPdfName& key, IPdfObject* object);

    std::size_t GetCount() const { return entries_.size(); }

protected:
    using Entry = std::pair<CPdfName, IPdfObject*>;
    std::vector<Entry>& Entries() { return entries_; }

private:
    std::vector<Entry> entries_;
};
