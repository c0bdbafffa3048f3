#pragma once
// The one exception type of the PDF writer. The form conversion throws it and
// catches it before its calls return; the object model itself never throws it.

#include <stdexcept>

class CPdfException : public std::runtime_error {
public:
    explicit CPdfException(const char* message) : std::runtime_error(message ? message : "") {}
};
