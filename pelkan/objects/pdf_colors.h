#pragma once
// Colour values and the colour operators of content streams. Form colours
// arrive as Windows colour values, 0x00BBGGRR.
//
// A colour operator owns the colour value it holds and deletes it with itself;
// a copy of an operator makes its own value.

#include <cstdint>
#include <vector>

#include "objects/pdf_object.h"

class CPdfColor : public virtual CBasePdfObject {
public:
    // Replaces the list's contents with the colour's components.
    virtual void GetComponents(std::vector<double>& components) const = 0;
};

// " r g b".
class CPdfRGBColor : public CPdfColor {
public:
    // Each byte divided by 255, so that a full byte is 1: white from a colour
    // value must be the paper's white, or a white field background shows as
    // a grey block that the printed sheet does not have.
    explicit CPdfRGBColor(uint32_t colorRef);
    // The components as given, 0 to 1.
    CPdfRGBColor(double red, double green, double blue) : red_(red), green_(green), blue_(blue) {}

    std::ostream& Write(std::ostream& os) override;
    void GetComponents(std::vector<double>& components) const override;

    double GetRed() const { return red_; }
    double GetGreen() const { return green_; }
    double GetBlue() const { return blue_; }

private:
    double red_;
    double green_;
    double blue_;
};

// " level", 0 black to 1 white.
class CPdfGrayColor : public CPdfColor {
public:
    explicit CPdfGrayColor(double level) : level_(level) {}

    std::ostream& Write(std::ostream& os) override;
    void GetComponents(std::vector<double>& components) const override;

private:
    double level_;
};

// The owner of one colour value, for the stroking and the non-stroking side.
class CPdfColorHolder : public virtual CBasePdfObject {
public:
    CPdfColorHolder(const CPdfColorHolder&) = delete;
    CPdfColorHolder& operator=(const CPdfColorHolder&) = delete;
    ~CPdfColorHolder() override { delete color_; }

    CPdfColor* GetColor() const { return color_; }

protected:
    explicit CPdfColorHolder(CPdfColor* color) : color_(color) {}

private:
    CPdfColor* color_;
};

class CPdfStrokingColor : public CPdfColorHolder {
protected:
    using CPdfColorHolder::CPdfColorHolder;
};

class CPdfNonStrokingColor : public CPdfColorHolder {
protected:
    using CPdfColorHolder::CPdfColorHolder;
};

// " r g b RG".
class CPdfStrokingRGBColor : public virtual CPdfStrokingColor {
public:
    explicit CPdfStrokingRGBColor(uint32_t colorRef);
    CPdfStrokingRGBColor(double red, double green, double blue);
    // Makes its own colour value; the copy starts unused.
    CPdfStrokingRGBColor(const CPdfStrokingRGBColor& other);

    std::ostream& Write(std::ostream& os) override;
    // The components alone, without the operator.
    std::ostream& WriteColor(std::ostream& os);

    double GetRed() const { return rgb().GetRed(); }
    double GetGreen() const { return rgb().GetGreen(); }
    double GetBlue() const { return rgb().GetBlue(); }

private:
    const CPdfRGBColor& rgb() const { return static_cast<const CPdfRGBColor&>(*GetColor()); }
};

// " r g b rg".
class CPdfNonStrokingRGBColor : public virtual CPdfNonStrokingColor {
public:
    explicit CPdfNonStrokingRGBColor(uint32_t colorRef);
    CPdfNonStrokingRGBColor(double red, double green, double blue);
    CPdfNonStrokingRGBColor(const CPdfNonStrokingRGBColor& other);

    std::ostream& Write(std::ostream& os) override;
    std::ostream& WriteColor(std::ostream& os);

    double GetRed() const { return rgb().GetRed(); }
    double GetGreen() const { return rgb().GetGreen(); }
    double GetBlue() const { return rgb().GetBlue(); }

private:
    const CPdfRGBColor& rgb() const { return static_cast<const CPdfRGBColor&>(*GetColor()); }
};

// " level G".
class CPdfStrokingGrayColor : public virtual CPdfStrokingColor {
public:
    explicit CPdfStrokingGrayColor(double level);
    std::ostream& Write(std::ostream& os) override;
};

// " level g".
class CPdfNonStrokingGrayColor : public virtual CPdfNonStrokingColor {
public:
    explicit CPdfNonStrokingGrayColor(double level);
    std::ostream& Write(std::ostream& os) override;
};
