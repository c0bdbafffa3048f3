/*
 * Frames a dictionary and a stream as one numbered object and notes the output position where it
 * starts. The number is held twice, in the object and in the reference handed to others, so both
 * must change together.
 */
#include "objects/pdf_numbered_object.h"

#include "objects/pdf_name.h"
#include "objects/pdf_separators.h"

CPdfObject::CPdfObject(int number) : number_(number), reference_(number, 0, "R") {}

CPdfObject::CPdfObject(int number, const std::string& name, const std::string& type) : CPdfObject(number)
{
    if (!type.empty())
        Add(CPdfName("Type"), CPdfName(type));
    if (!name.empty())
        Add(CPdfName("Name"), CPdfName(name));
}

CPdfObject::CPdfObject(const tagPdfObjectParm& parm) : CPdfObject(parm.Number)
{
    if (!parm.Type.empty())
        Add(CPdfName("Type"), CPdfName(parm.Type));
    if (!parm.Subtype.empty())
        Add(CPdfName("Subtype"), CPdfName(parm.Subtype));
    if (!parm.Name.empty())
        Add(CPdfName("Name"), CPdfName(parm.Name));
}

std::ostream& CPdfObject::Write(std::ostream& os)
{
    WriteHeader(os);
    // Both bases have a Write of their own, so each is named; an unqualified call would come back
    // to this function.
    CPdfObjectDictionary::Write(os).flush();
    CPdfStream::Write(os).flush();
    WriteTrailer(os);
    return os;
}

void CPdfObject::SetNumber(int number)
{
    number_ = number;
    reference_.SetNumber(number);
}

void CPdfObject::WriteHeader(std::ostream& os)
{
    offsets_.clear();
    // Taken before the header goes out, so the offset points at the object number. Clearing first
    // leaves one offset after repeated writes.
    offsets_.push_back(static_cast<int32_t>(static_cast<std::streamoff>(os.tellp())));
    CPdfReference header(number_, 0, "obj");
    CPdfEndl lineEnd;
    os << header << lineEnd;
}

void CPdfObject::WriteTrailer(std::ostream& os)
{
    os.write("endobj\r", 7).flush();
}
