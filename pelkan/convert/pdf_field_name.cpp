#include "convert/pdf_field_name.h"

#include <algorithm>

#include "objects/pdf_dictionary.h"
#include "objects/pdf_name.h"
#include "objects/pdf_strings.h"

namespace {

constexpr char kEsc = '\x1B';

bool isPrintableAscii(char c)
{
    return c >= 0x20 && c < 0x7F;
}

} // namespace

namespace pelkan {

std::string NameAsRead(std::string_view name)
{
    std::string read;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != kEsc) {
            read += name[i];
            continue;
        }
        const std::size_t end = name.find(kEsc, i + 1);
        if (end == std::string_view::npos)
            break;
        i = end;
    }
    return read;
}

} // namespace pelkan

void AddFieldName(CPdfDictionary& dictionary, const std::string& name)
{
    if (std::all_of(name.begin(), name.end(), isPrintableAscii)) {
        dictionary.Add(CPdfName("T"), CPdfSimpleString(name));
        return;
    }
    dictionary.Add(CPdfName("T"), CPdfHexUString(u"\uFEFF" + PdfTextUnits(name)));
}
