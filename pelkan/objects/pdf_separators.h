#pragma once
// The two separator tokens that containers and operators put between values.

#include "objects/pdf_object.h"

// One carriage return: the line end of headers and entries.
class CPdfEndl : public CBasePdfObject {
public:
    std::ostream& Write(std::ostream& os) override { return os.put('\r'); }
};

class CPdfSpace : public CBasePdfObject {
public:
    std::ostream& Write(std::ostream& os) override { return os.put(' '); }
};
