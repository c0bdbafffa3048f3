#include "objects/pdf_numbers.h"

#include <algorithm>
#include <charconv>

void WritePdfInteger(std::ostream& os, long long value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    os.write(text, end - text);
}

void WritePdfReal(std::ostream& os, double value)
{
    // Wide enough for the longest fixed form of a double.
    char text[400];
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    if (std::find(text, end, 'e') != end) {
        // Keep the six digits that were chosen, but spell them out.
        double rounded = value;
        std::from_chars(text, end, rounded);
        end = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed).ptr;
    }
    os.write(text, end - text);
}

std::ostream& CPdfReal::Write(std::ostream& os)
{
    WritePdfReal(os, value_);
    return os;
}

std::ostream& CPdfInteger::Write(std::ostream& os)
{
    WritePdfInteger(os, value_);
    return os;
}

std::ostream& CPdfBool::Write(std::ostream& os)
{
    return os << (value_ == 1 ? "true" : "false");
}
