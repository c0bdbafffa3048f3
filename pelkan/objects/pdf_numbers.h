#pragma once
// Numbers and booleans. Their text never depends on the process locale: the
// program sets one, and a decimal comma or digit grouping would break the file.

#include <cstdint>

#include "objects/pdf_object.h"

// Whole numbers in decimal, a minus sign when negative.
void WritePdfInteger(std::ostream& os, long long value);
// At most six significant digits, no trailing zeros, no point for whole
// values: 841.8897637 is 841.89, 1/3 is 0.333333, 72 is 72. PDF has no
// exponent notation, so very large and very small values are written in full.
void WritePdfReal(std::ostream& os, double value);

class CPdfReal : public CBasePdfObject {
public:
    explicit CPdfReal(double value) : value_(value) {}
    std::ostream& Write(std::ostream& os) override;

private:
    double value_;
};

class CPdfInteger : public CBasePdfObject {
public:
    explicit CPdfInteger(int32_t value) : value_(value) {}
    std::ostream& Write(std::ostream& os) override;

private:
    int32_t value_;
};

class CPdfBool : public CBasePdfObject {
public:
    explicit CPdfBool(bool value) : value_(value ? 1 : 0) {}
    std::ostream& Write(std::ostream& os) override;

private:
    // "true" only for exactly 1.
    unsigned char value_;
};
