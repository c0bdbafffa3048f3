/*
 * Writes /T in one of two string forms, depending on whether every byte lies from 0x20 to 0x7E; an
 * empty name counts as printable.
 */
#include "convert/pdf_field_name.h"

#include <algorithm>

#include "objects/pdf_dictionary.h"
#include "objects/pdf_name.h"

namespace {

bool isPrintableAscii(char c)
{
    return c >= 0x20 && c < 0x7F;
}

} // namespace

void AddFieldName(CPdfDictionary& dictionary, const std::string& name)
{
    if (std::all_of(name.begin(), name.end(), isPrintableAscii)) {
        dictionary.Add(CPdfName("T"), CPdfSimpleString(name));
        return;
    }
    // The leading U+FEFF marks the string as UTF-16 for the reader.
    dictionary.Add(CPdfName("T"), CPdfHexUString(u"\uFEFF" + PdfTextUnits(name)));
}
