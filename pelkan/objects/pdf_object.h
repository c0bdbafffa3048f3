#pragma once
// Roots of the PDF object model. Everything that can be written in PDF syntax
// is an IPdfObject; numbered (indirect) objects are INumPdfObjects, which also
// record where in the output they were written, for the cross-reference table.
//
// Ownership: a holder that keeps an object it did not create calls AddRef, and
// Release when it lets go. Release never deletes. An owner that is destroyed
// deletes each held object that is not in use and only releases the others
// (ReleaseOwned), so the last holder to let go is the one that deletes.

#include <cstdint>
#include <ostream>
#include <vector>

class IPdfObject {
public:
    virtual std::ostream& Write(std::ostream& os) = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual bool IsUnused() const = 0;
    virtual ~IPdfObject() = default;
};

// The use count of values and operators: the holders beyond the owner.
// IPdfObject is a virtual base throughout, so an object made of several parts
// (a numbered object is a dictionary and a stream) is one IPdfObject.
class CBasePdfObject : public virtual IPdfObject {
public:
    CBasePdfObject() = default;
    // A copy takes over the source's count; the containers start theirs at 0.
    CBasePdfObject(const CBasePdfObject&) = default;
    CBasePdfObject& operator=(const CBasePdfObject&) = delete;

    void AddRef() override { ++useCount_; }
    void Release() override { useCount_ = useCount_ > 0 ? useCount_ - 1 : 0; }
    bool IsUnused() const override { return useCount_ == 0; }

private:
    int32_t useCount_ = 0;
};

class INumPdfObject : public virtual IPdfObject {
public:
    virtual int GetNumber() const = 0;
    // One position per numbered object written, in number order; valid until
    // the next Write or the object's destruction.
    virtual const std::vector<int32_t>& GetOffsets() const = 0;
    virtual int GetObjectCount() const = 0;
    virtual int GetNextNumber() const = 0;
};

// The use count of numbered objects, with the same rules as CBasePdfObject.
class CBaseNumPdfObject : public INumPdfObject {
public:
    CBaseNumPdfObject() = default;
    CBaseNumPdfObject(const CBaseNumPdfObject&) = delete;
    CBaseNumPdfObject& operator=(const CBaseNumPdfObject&) = delete;
    ~CBaseNumPdfObject() override { useCount_ = 0; }

    void AddRef() override { ++useCount_; }
    void Release() override { useCount_ = useCount_ > 0 ? useCount_ - 1 : 0; }
    bool IsUnused() const override { return useCount_ == 0; }
    int GetObjectCount() const override { return 1; }

private:
    int32_t useCount_ = 0;
};

// The owner's side of the protocol: delete what nobody else holds, else let go.
void ReleaseOwned(IPdfObject* object);

// Writes the object and flushes the stream.
std::ostream& operator<<(std::ostream& os, IPdfObject& object);
inline std::ostream& operator<<(std::ostream& os, IPdfObject&& object)
{
    return os << object;
}
