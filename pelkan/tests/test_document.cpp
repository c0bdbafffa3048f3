/*
 * Builds a complete PDF in memory from objects kept in a map ordered by number. Bytes() writes
 * them in that order, gathers the positions each one records while being written, and turns these
 * into the cross-reference table and trailer. Save() passes the same bytes to a file. The
 * destructor releases whatever Add() accepted.
 */
#include "test_document.h"

#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/replace_file.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_object_dictionary.h"

namespace pelkan_testing {

TestDocument::~TestDocument()
{
    for (auto& [number, object] : objects_)
        ReleaseOwned(object);
}

void TestDocument::Add(INumPdfObject* object)
{
    // For a number already taken, emplace changes nothing, so the rejected object still belongs to
    // the caller.
    if (!objects_.emplace(object->GetNumber(), object).second)
        throw std::logic_error("two objects numbered " + std::to_string(object->GetNumber()));
}

std::string TestDocument::Bytes()
{
    std::ostringstream out;
    // The classic locale keeps digit grouping out of numbers, so 12345 is not written as 12,345.
    out.imbue(std::locale::classic());
    // A comment of high bytes after the version marks the file as binary.
    constexpr std::string_view kHeader = "%PDF-1.4\r%\xE2\xE3\xCF\xD3\r\n";
    out << kHeader;

    std::vector<int32_t> offsets;
    int expected = 1;
    for (auto& [number, object] : objects_) {
        if (number != expected)
            throw std::logic_error("object " + std::to_string(expected) + " is missing");
        object->Write(out).flush();
        const std::vector<int32_t>& written = object->GetOffsets();
        if (static_cast<int>(written.size()) != object->GetObjectCount())
            throw std::logic_error("object " + std::to_string(number) + " recorded "
                                   + std::to_string(written.size()) + " positions for "
                                   + std::to_string(object->GetObjectCount()) + " objects");
        offsets.insert(offsets.end(), written.begin(), written.end());
        // A composite covers several numbers: one holding 7 and 8 makes 9 the next expected.
        expected = object->GetNextNumber();
    }

    const auto xref = static_cast<std::streamoff>(out.tellp());
    out << "xref\r0 " << offsets.size() + 1 << "\r0000000000 65535 f\r\n";
    for (const int32_t offset : offsets) {
        char entry[32];
        // Each entry must be exactly 20 bytes: 10 + 1 + 5 + 1 + 1, then CR LF.
        std::snprintf(entry, sizeof entry, "%010i 00000 n\r\n", static_cast<int>(offset));
        out << entry;
    }

    CPdfObjectDictionary trailer;
    trailer.Add(CPdfName("Size"), CPdfInteger(expected));
    if (root_ > 0)
        trailer.Add(CPdfName("Root"), CPdfReference(root_, 0, "R"));
    if (info_ > 0)
        trailer.Add(CPdfName("Info"), CPdfReference(info_, 0, "R"));
    out << "trailer\r" << trailer << "startxref\r" << xref << "\r%%EOF";
    return out.str();
}

void TestDocument::Save(const std::string& path)
{
    if (const int error = common::replaceFile(path, Bytes()))
        throw std::runtime_error(path + ": " + std::strerror(error));
}

} // namespace pelkan_testing
