// libFuzzer entry: a profile (INI) file, held as its lines, listed, looked up
// and edited. A file read and written back unchanged must come back byte for
// byte, and an edit must leave a file that reads back with the edit.

#include "profile_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using win_profile::ProfileDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProfileDocument document(bytes);
    if (document.bytes() != bytes)
        std::abort();

    std::string firstSection, firstKey;
    for (std::string_view section : document.sectionNames()) {
        if (firstSection.empty())
            firstSection = section;
        for (std::string_view key : document.keyNames(section)) {
            if (firstKey.empty() && !firstSection.empty() && section == firstSection)
                firstKey = key;
            (void)document.value(section, key);
        }
    }

    ProfileDocument edited(bytes);
    edited.setValue("Fuzz", "Key", "value");
    if (ProfileDocument(edited.bytes()).value("Fuzz", "Key") != std::string_view("value"))
        std::abort();
    if (!firstSection.empty() && !firstKey.empty()) {
        edited.deleteKey(firstSection, firstKey);
        edited.deleteSection(firstSection);
        (void)ProfileDocument(edited.bytes()).sectionNames();
    }
    return 0;
}
