/*
 * Writes the entries in the order Entries() gives them, each key and value through its own Write.
 */
#include "objects/pdf_object_dictionary.h"

#include "objects/pdf_separators.h"

std::ostream& CPdfObjectDictionary::Write(std::ostream& os)
{
    CPdfSpace space;
    CPdfEndl lineEnd;
    os << "<< " << lineEnd;
    for (Entry& entry : Entries())
        os << entry.first << space << *entry.second << space << lineEnd;
    return os << ">> " << lineEnd;
}
