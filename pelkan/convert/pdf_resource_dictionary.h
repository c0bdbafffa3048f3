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

// The generic colour spaces and the procedure sets that Fill can list.
enum class PdfColorSpace : int { DeviceGray = 1, DeviceRGB = 2, DeviceCMYK = 3, Pattern = 4 };
enum class PdfProcSet : int { Pdf = 1, Text = 2, ImageB = 3, ImageC = 4, ImageI = 5 };

// The name is kept as the interface spells it.
class CPdfResorceDictionary : public CPdfDictionary {
public:
    CPdfResorceDictionary() = default;

    // Each kept once, in order of first addition; a value outside the enum
    // is ignored.
    void AddColorSpace(PdfColorSpace space);
    void AddProcSet(PdfProcSet set);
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
    std::vector<PdfColorSpace> colorSpaces_;
    std::vector<PdfProcSet> procSets_;
    std::map<std::string, int> xObjects_;
    std::map<std::string, int> fonts_;
};
