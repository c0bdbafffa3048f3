#pragma once
// "[ a b c ]": an array that owns its elements. Add stores a heap copy of the
// value given; Append takes the object itself. A copy of an array shares the
// elements with the source, each of them used once more.

#include <string>
#include <vector>

#include "objects/pdf_object.h"

class CPdfName;
class CPdfString;
class CPdfSimpleString;
class CPdfUString;
class CPdfHexString;
class CPdfHexUString;
class CPdfReference;
class CPdfReal;
class CPdfInteger;
class CPdfBool;
class CPdfDictionary;
class CPPdfRect;
class CPdfColor;

class CPdfArray : public CBasePdfObject {
public:
    CPdfArray() = default;
    // [ left bottom right top ]: every rectangle entry of a document.
    explicit CPdfArray(const CPPdfRect& rect);
    // One number per component: three for RGB, one for grey.
    explicit CPdfArray(const CPdfColor& color);
    CPdfArray(const CPdfArray& other);
    CPdfArray& operator=(const CPdfArray&) = delete;
    ~CPdfArray() override;

    std::ostream& Write(std::ostream& os) override;

    void Add(const CPdfName& value);
    void Add(const CPdfString& value);
    void Add(const CPdfSimpleString& value);
    void Add(const CPdfUString& value);
    void Add(const CPdfHexString& value);
    void Add(const CPdfHexUString& value);
    void Add(const CPdfReference& value);
    void Add(const CPdfReal& value);
    void Add(const CPdfInteger& value);
    void Add(const CPdfBool& value);
    void Add(const CPdfArray& value);
    void Add(const CPdfDictionary& value);
    // Raw text, written as it stands.
    void Add(const std::string& text);
    void Add(const char* text);

    void AddReal(double value);
    void AddInteger(int value);
    void AddSpace();
    // A line break between elements.
    void AddEndl();

    // Takes ownership of a heap object.
    void Append(IPdfObject* object);

    std::size_t GetCount() const { return elements_.size(); }

private:
    std::vector<IPdfObject*> elements_;
};
