/*
 * Turns colour values into PDF numbers and writes the operators that set them. A value class
 * writes its components; an operator class lets the value it holds write itself, then adds the
 * operator. In PDF, RG and G set the stroking colour, rg and g the non-stroking one.
 */
#include "objects/pdf_colors.h"

#include "objects/pdf_numbers.h"

namespace {

double byteComponent(uint32_t colorRef, int shift)
{
    // 0x000080FF gives red 255 / 255 = 1, green 128 / 255, about 0.502, and blue 0. Without the
    // cast the integer division would give 0 for every byte below 255.
    return static_cast<double>((colorRef >> shift) & 0xFF) / 255;
}

void writeComponent(std::ostream& os, double value)
{
    // The space comes first and none follows the last component, which is why each operator text
    // starts with one.
    os.put(' ');
    WritePdfReal(os, value);
}

} // namespace

CPdfRGBColor::CPdfRGBColor(uint32_t colorRef)
    : red_(byteComponent(colorRef, 0)), green_(byteComponent(colorRef, 8)), blue_(byteComponent(colorRef, 16))
{
}

std::ostream& CPdfRGBColor::Write(std::ostream& os)
{
    writeComponent(os, red_);
    writeComponent(os, green_);
    writeComponent(os, blue_);
    return os;
}

void CPdfRGBColor::GetComponents(std::vector<double>& components) const
{
    components = {red_, green_, blue_};
}

std::ostream& CPdfGrayColor::Write(std::ostream& os)
{
    writeComponent(os, level_);
    return os;
}

void CPdfGrayColor::GetComponents(std::vector<double>& components) const
{
    components = {level_};
}

// The value must be a CPdfRGBColor, since rgb() casts to it unchecked.
CPdfStrokingRGBColor::CPdfStrokingRGBColor(uint32_t colorRef)
    : CPdfStrokingColor(new CPdfRGBColor(colorRef))
{
}

CPdfStrokingRGBColor::CPdfStrokingRGBColor(double red, double green, double blue)
    : CPdfStrokingColor(new CPdfRGBColor(red, green, blue))
{
}

// Sharing the source's value would have both holders delete it.
CPdfStrokingRGBColor::CPdfStrokingRGBColor(const CPdfStrokingRGBColor& other)
    : CPdfStrokingColor(new CPdfRGBColor(other.GetRed(), other.GetGreen(), other.GetBlue()))
{
}

std::ostream& CPdfStrokingRGBColor::Write(std::ostream& os)
{
    return WriteColor(os) << " RG";
}

std::ostream& CPdfStrokingRGBColor::WriteColor(std::ostream& os)
{
    return GetColor()->Write(os);
}

CPdfNonStrokingRGBColor::CPdfNonStrokingRGBColor(uint32_t colorRef)
    : CPdfNonStrokingColor(new CPdfRGBColor(colorRef))
{
}

CPdfNonStrokingRGBColor::CPdfNonStrokingRGBColor(double red, double green, double blue)
    : CPdfNonStrokingColor(new CPdfRGBColor(red, green, blue))
{
}

CPdfNonStrokingRGBColor::CPdfNonStrokingRGBColor(const CPdfNonStrokingRGBColor& other)
    : CPdfNonStrokingColor(new CPdfRGBColor(other.GetRed(), other.GetGreen(), other.GetBlue()))
{
}

std::ostream& CPdfNonStrokingRGBColor::Write(std::ostream& os)
{
    return WriteColor(os) << " rg";
}

std::ostream& CPdfNonStrokingRGBColor::WriteColor(std::ostream& os)
{
    return GetColor()->Write(os);
}

// The holder's copy constructor is deleted and none is declared here, so grey operators cannot be
// copied.
CPdfStrokingGrayColor::CPdfStrokingGrayColor(double level) : CPdfStrokingColor(new CPdfGrayColor(level)) {}

std::ostream& CPdfStrokingGrayColor::Write(std::ostream& os)
{
    return GetColor()->Write(os) << " G";
}

CPdfNonStrokingGrayColor::CPdfNonStrokingGrayColor(double level) : CPdfNonStrokingColor(new CPdfGrayColor(level))
{
}

std::ostream& CPdfNonStrokingGrayColor::Write(std::ostream& os)
{
    return GetColor()->Write(os) << " g";
}
