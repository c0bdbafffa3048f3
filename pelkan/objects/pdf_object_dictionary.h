#pragma once
// The dictionary part of a numbered object, and the trailer's: one entry a
// line, "<< " CR, each "key value " CR, ">> " CR.

#include "objects/pdf_dictionary.h"

class CPdfObjectDictionary : public CPdfDictionary {
public:
    CPdfObjectDictionary() = default;
    // Like every container copy, it starts unused.
    CPdfObjectDictionary(const CPdfObjectDictionary& other) : CBasePdfObject(), CPdfDictionary(other) {}
    std::ostream& Write(std::ostream& os) override;
};
