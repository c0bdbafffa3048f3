#pragma once
// Symbology names of fields and their codes.

#include <cstddef>
#include <cstdint>

// The code of a field's symbology name (at most `size` bytes, up to its
// first zero byte), compared without regard to case: "CODABAR" 1, "CODE39"
// 3, "CODE128" 4, "EAN" 2, "I2OF5" 5, "IND2OF5" 6, "PDF417" 7, "AZTEC" 8;
// any other name 0.
int16_t BarSymbologyCode(const char* name, size_t size);
