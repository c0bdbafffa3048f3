/*
 * Gathers resources in member lists and turns them into dictionary entries when Fill runs. The Add
 * methods drop repeats as they come in, so Fill can write the lists as they stand. Generic colour
 * spaces and procedure sets travel as enum codes and become names through the tables here; fonts
 * and XObjects travel as object numbers and become references.
 */
#include "convert/pdf_resource_dictionary.h"

#include <algorithm>
#include <array>

#include "objects/pdf_array.h"
#include "objects/pdf_name.h"
#include "objects/pdf_reference.h"

namespace {

// The position in each table must follow its enum: the name at index i belongs to code i + 1.
constexpr std::array<const char*, 4> kColorSpaceNames = {"DeviceGray", "DeviceRGB", "DeviceCMYK", "Pattern"};
constexpr std::array<const char*, 5> kProcSetNames = {"PDF", "Text", "ImageB", "ImageC", "ImageI"};

// Codes run from 1 to the size of their name table.
template <typename Code>
void addCode(std::vector<Code>& codes, Code code, std::size_t last)
{
    // The range check here is what lets namesOf index its table without one of its own.
    const int value = static_cast<int>(code);
    if (value < 1 || static_cast<std::size_t>(value) > last)
        return;
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

// Code 3 of the colour spaces reads index 2, DeviceCMYK.
template <typename Code, std::size_t N>
CPdfArray namesOf(const std::vector<Code>& codes, const std::array<const char*, N>& names)
{
    CPdfArray array;
    for (const Code code : codes)
        array.Add(CPdfName(names[static_cast<std::size_t>(code) - 1]));
    return array;
}

CPdfDictionary referencesOf(const std::map<std::string, int>& entries)
{
    CPdfDictionary dictionary;
    for (const auto& [name, number] : entries)
        dictionary.Add(CPdfName(name), CPdfReference(number, 0, "R"));
    return dictionary;
}

} // namespace

void CPdfResorceDictionary::AddColorSpace(PdfColorSpace space)
{
    addCode(colorSpaces_, space, kColorSpaceNames.size());
}

void CPdfResorceDictionary::AddProcSet(PdfProcSet set)
{
    addCode(procSets_, set, kProcSetNames.size());
}

void CPdfResorceDictionary::AddNamedColorSpace(const std::string& name, const CPdfArray& space)
{
    for (const auto& [known, array] : namedSpaces_)
        if (known == name)
            return;
    // The array is copied, so the caller's own may go away before Fill.
    namedSpaces_.emplace_back(name, std::make_unique<CPdfArray>(space));
}

void CPdfResorceDictionary::AddFont(const std::string& name, int number)
{
    // emplace leaves an existing entry alone, which is how the first number stays.
    fonts_.emplace(name, number);
}

void CPdfResorceDictionary::AddXObject(const std::string& name, int number)
{
    xObjects_.emplace(name, number);
}

// Call it once, after the last addition: the lists are not cleared, so a second call would add the
// same entries again.
void CPdfResorceDictionary::Fill()
{
    if (!colorSpaces_.empty() || !namedSpaces_.empty()) {
        CPdfDictionary spaces;
        for (const auto& [name, array] : namedSpaces_)
            spaces.Add(CPdfName(name), *array);
        // The generic spaces become one array under a single key, beside the named ones.
        if (!colorSpaces_.empty())
            spaces.Add(CPdfName("CSVorn"), namesOf(colorSpaces_, kColorSpaceNames));
        Add(CPdfName("ColorSpace"), spaces);
    }
    if (!procSets_.empty())
        Add(CPdfName("ProcSet"), namesOf(procSets_, kProcSetNames));
    if (!fonts_.empty())
        Add(CPdfName("Font"), referencesOf(fonts_));
    if (!xObjects_.empty())
        Add(CPdfName("XObject"), referencesOf(xObjects_));
}
