#pragma once
// The anchor of the PDF conversion benchmark: qpdf reading a PDF file held
// in memory and writing it back to memory with its streams as they stand.

#include <cstddef>
#include <string>

// The size of what qpdf wrote.
std::size_t QpdfRoundTrip(const std::string& bytes);
