#pragma once
// A composite writes nothing of its own: it owns the numbered objects that
// make up one thing of the document (a font with its descriptor, a picture, a
// field with its widgets, a page), writes them in ascending number and
// records one position per object written beneath it.
//
// Its first child carries the composite's own number, so the composite's
// reference points to that child.

#include <cstdint>
#include <map>
#include <vector>

#include "objects/pdf_object.h"
#include "objects/pdf_reference.h"

// The name is kept as the interface spells it.
class CBasePdfCompositObject : public virtual INumPdfObject {
public:
    CBasePdfCompositObject() = default;
    CBasePdfCompositObject(const CBasePdfCompositObject&) = delete;
    CBasePdfCompositObject& operator=(const CBasePdfCompositObject&) = delete;
    ~CBasePdfCompositObject() override { useCount_ = 0; }

    std::ostream& Write(std::ostream& os) override;

    void AddRef() override { ++useCount_; }
    void Release() override { useCount_ = useCount_ > 0 ? useCount_ - 1 : 0; }
    bool IsUnused() const override { return useCount_ == 0; }
    int GetObjectCount() const override;

    // Takes ownership of the child under its number. A number already taken
    // keeps its child; the new one is refused and stays the caller's.
    bool AddObject(INumPdfObject* child);

protected:
    std::map<int, INumPdfObject*>& Children() { return children_; }
    std::vector<int32_t>& Offsets() { return offsets_; }
    const std::vector<int32_t>& Offsets() const { return offsets_; }

private:
    int32_t useCount_ = 0;
    std::vector<int32_t> offsets_;
    std::map<int, INumPdfObject*> children_;
};

// The name is kept as the interface spells it.
class CPdfCompositObject : public CBasePdfCompositObject {
public:
    explicit CPdfCompositObject(int number) : number_(number), reference_(number, 0, "R") {}
    // Deletes the children nobody else holds and releases the others.
    ~CPdfCompositObject() override;

    int GetNumber() const override { return number_; }
    const std::vector<int32_t>& GetOffsets() const override { return Offsets(); }
    int GetNextNumber() const override { return number_ + GetObjectCount(); }
    // The children keep their numbers.
    virtual void SetNumber(int number);

    const CPdfReference& GetReference() const { return reference_; }

private:
    int number_;
    CPdfReference reference_;
};
