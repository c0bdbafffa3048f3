#pragma once
// Numbered objects whose body is one value held apart from the dictionary
// part.

#include <vector>

#include "objects/pdf_array.h"
#include "objects/pdf_dictionary.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_numbers.h"

// "n 0 obj" CR, the value, CR "endobj" CR; the dictionary and stream parts are
// not written. The derived class sets the value and owns it.
// The name is kept as the interface spells it.
class CPdfInderectObj : public CPdfObject {
public:
    std::ostream& Write(std::ostream& os) override;

protected:
    explicit CPdfInderectObj(int number) : CPdfObject(number) {}
    IPdfObject* value_ = nullptr;
};

// An array of references to the numbers given, in ascending order; equal
// numbers all stay. The caller's list is sorted in place.
// The name is kept as the interface spells it.
class CPdfInderectRefsArray : public CPdfInderectObj {
public:
    CPdfInderectRefsArray(int number, std::vector<int>& numbers);

private:
    CPdfArray array_;
};

// The name is kept as the interface spells it.
class CPdfInderectInteger : public CPdfInderectObj {
public:
    CPdfInderectInteger(int number, int value);

private:
    CPdfInteger integer_;
};

// "n 0 obj" CR, the held value (when one was set), a blank and CR, the stream
// part, "endobj" CR. The object's own dictionary part is not written.
class CPdfDictionaryObject : public CPdfObject {
public:
    explicit CPdfDictionaryObject(int number) : CPdfObject(number) {}
    ~CPdfDictionaryObject() override;

    std::ostream& Write(std::ostream& os) override;
    // Holds a copy, which shares the values with `dictionary`.
    void SetDictionary(const CPdfDictionary& dictionary);

private:
    CPdfDictionary* dictionary_ = nullptr;
};

// The same with an array.
class CPdfArrayObject : public CPdfObject {
public:
    explicit CPdfArrayObject(int number) : CPdfObject(number) {}
    ~CPdfArrayObject() override;

    std::ostream& Write(std::ostream& os) override;
    void SetArray(const CPdfArray& array);

private:
    CPdfArray* array_ = nullptr;
};
