#pragma once
// A small PDF document writer for the tests: the header, the numbered objects
// in ascending number, the cross-reference table from the positions the
// objects record, and the trailer. It owns the objects added to it.

#include <map>
#include <string>

#include "objects/pdf_numbered_object.h"
#include "objects/pdf_reference.h"

namespace pelkan_testing {

class TestDocument {
public:
    TestDocument() = default;
    TestDocument(const TestDocument&) = delete;
    TestDocument& operator=(const TestDocument&) = delete;
    ~TestDocument();

    // Takes the object (a single object or a composite) under its number.
    void Add(INumPdfObject* object);
    void SetRoot(int number) { root_ = number; }
    void SetInfo(int number) { info_ = number; }

    // The whole file. Throws std::logic_error when the objects' numbers do not
    // run from 1 without gaps, since the table would then point astray.
    std::string Bytes();
    // Bytes() into a file, replaced whole; throws std::runtime_error on failure.
    void Save(const std::string& path);

private:
    std::map<int, INumPdfObject*> objects_;
    int root_ = 0;
    int info_ = 0;
};

} // namespace pelkan_testing
