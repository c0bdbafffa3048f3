#pragma once
// A PDF name. The empty name writes nothing at all, which the line-break
// entries of dictionaries rely on.

#include <string>

#include "objects/pdf_object.h"

class CPdfName : public CBasePdfObject {
public:
    explicit CPdfName(std::string text) : text_(std::move(text)) {}

    // "/" and the text; a blank, "#", a delimiter, a control byte or a byte
    // from 0x80 up is written as "#" and two hex digits, as readers expect.
    std::ostream& Write(std::ostream& os) override;

    const std::string& GetText() const { return text_; }
    bool operator<(const CPdfName& other) const { return text_ < other.text_; }

private:
    std::string text_;
};
