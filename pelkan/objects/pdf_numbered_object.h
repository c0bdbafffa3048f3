#pragma once
// A numbered object: "n 0 obj", its dictionary part, its stream part when the
// body is not empty, "endobj". Each Write records where the object began, for
// the cross-reference table.
//
// Numbering: a builder holds the next free number N (1 for a document's first
// object), creates the object at N, fills it and goes on at GetNextNumber().

#include <cstdint>
#include <string>
#include <vector>

#include "objects/pdf_object.h"
#include "objects/pdf_object_dictionary.h"
#include "objects/pdf_reference.h"
#include "objects/pdf_stream.h"

struct tagPdfObjectParm {
    int Number = 0;
    std::string Name;
    std::string Type;
    std::string Subtype;
};

class CPdfObject : public CBaseNumPdfObject, public CPdfStream, public virtual CPdfObjectDictionary {
public:
    explicit CPdfObject(int number);
    // Adds /Type, then /Name, each only when its text is not empty.
    CPdfObject(int number, const std::string& name, const std::string& type);
    // Adds /Type, /Subtype and /Name, each only when its text is not empty.
    explicit CPdfObject(const tagPdfObjectParm& parm);

    std::ostream& Write(std::ostream& os) override;

    // One count for the whole object, whatever its parts hold.
    void AddRef() override { CBaseNumPdfObject::AddRef(); }
    void Release() override { CBaseNumPdfObject::Release(); }
    bool IsUnused() const override { return CBaseNumPdfObject::IsUnused(); }

    int GetNumber() const override { return number_; }
    const std::vector<int32_t>& GetOffsets() const override { return offsets_; }
    int GetNextNumber() const override { return number_ + 1; }
    virtual void SetNumber(int number);

    // (number, 0, R), for other objects to point at this one.
    const CPdfReference& GetReference() const { return reference_; }

protected:
    // Records where the object begins and writes "n 0 obj" CR.
    void WriteHeader(std::ostream& os);
    // "endobj" CR.
    static void WriteTrailer(std::ostream& os);

private:
    int number_;
    CPdfReference reference_;
    std::vector<int32_t> offsets_;
};
