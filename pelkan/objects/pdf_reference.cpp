/*
 * Writes number, generation and suffix parted by single blanks: 7, 0 and "R" give "7 0 R".
 */
#include "objects/pdf_reference.h"

#include "objects/pdf_numbers.h"

std::ostream& CPdfReference::Write(std::ostream& os)
{
    WritePdfInteger(os, number_);
    os.put(' ');
    WritePdfInteger(os, generation_);
    os.put(' ');
    return os.write(suffix_.data(), static_cast<std::streamsize>(suffix_.size()));
}
