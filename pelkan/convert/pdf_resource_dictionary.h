#pragma once
// The resources of a page or of an appearance: colour spaces, procedure sets,
// fonts and XObjects are collected while it is built, and Fill writes them
// into the dictionary at the end, after whatever was added to it directly.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects/pdf_array.h"
#include "objects/pdf_dictionary.h"

class CPdfResorceDictionary : public CPdfDictionary {
public:
    CPdfResorceDictionary() = default;

    // 1 DeviceGray, 2 DeviceRGB, 3 DeviceCMYK, 4 Pattern; each kept once, in
    // order of first addition; other codes are ignored.
    void AddColorSpace(int code);
    // 1 PDF, 2 Text, 3 ImageB, 4 ImageC, 5 ImageI; the same rules.
    void AddProcSet(int code);
    // A named colour space of the page's own, listed in /ColorSpace before
    // the generic one, so that the page has a single /ColorSpace dictionary.
    // A name already there keeps its first space.
    void AddNamedColorSpace(const std::string& name, const CPdfArray& space);
    // A name already there keeps its first number.
    void AddFont(const std::string& name, int number);
    void AddXObject(const std::string& name, int number);

    // Appends, each only when it has something: /ColorSpace << the named
    // spaces, /CSVorn [..] >>,
    // /ProcSet [..], /Font << .. >> and /XObject << .. >> (names in byte order).
    void Fill();

private:
    std::vector<std::pair<std::string, std::unique_ptr<CPdfArray>>> namedSpaces_;
    std::vector<int> colorSpaces_;
    std::vector<int> procSets_;
    std::map<std::string, int> xObjects_;
    std::map<std::string, int> fonts_;
};
