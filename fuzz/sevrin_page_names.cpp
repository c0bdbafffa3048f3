// Names found in the folder of the extended print's pages, whose end of a
// document takes away the pages beyond its last: a name is taken for a page
// only when it is the name the page step gives that page, in some letter
// case, so no other file of the user's goes; and every name the page step
// gives reads back as its page.

#include "page_names.h"

#include <common/file_name_case.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // No folder entry is longer.
    if (size > 255)
        return 0;
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (const std::optional<int32_t> page = sevrin::PageNumberOf(name)) {
        if (*page < 0 || !(common::fileNamesEqualIgnoringCase(name, sevrin::PageFileName(*page, sevrin::kPdfPage)) ||
                           common::fileNamesEqualIgnoringCase(name, sevrin::PageFileName(*page, sevrin::kHtmlPage))))
            std::abort();
    }
    if (size >= sizeof(int32_t)) {
        int32_t page = 0;
        std::memcpy(&page, data, sizeof page);
        page = page < 0 ? -(page + 1) : page;
        for (const std::string_view extension : {sevrin::kPdfPage, sevrin::kHtmlPage})
            if (sevrin::PageNumberOf(sevrin::PageFileName(page, extension)) != page)
                std::abort();
    }
    return 0;
}
