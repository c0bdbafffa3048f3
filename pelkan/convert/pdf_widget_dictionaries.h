#pragma once
// The entries every widget carries: the default appearance string (DA),
// the appearance characteristics (MK), the border style (BS) and the
// appearance dictionary (AP). Each is built on the stack and added to the
// widget's dictionary as a copy.

#include <cstdint>
#include <string>

#include "objects/pdf_array.h"
#include "objects/pdf_dictionary.h"
#include "objects/pdf_exception.h"
#include "objects/pdf_reference.h"
#include "objects/pdf_strings.h"

class AAnnotAttributes;
class CPdfColor;
class CPdfColorHolder;

// A widget that cannot be made from the record it was given.
class CPE_WrongParams : public CPdfException {
public:
    explicit CPE_WrongParams(const char* message) : CPdfException(message) {}
};

// "/F1 10 Tf" with the size left out when negative, then the text colour as
// it writes itself and " 2.5 Tc" when the spacing is above 0.0001. Throws
// CPE_WrongParams when the record names no font.
class ADAString : public CPdfSimpleString {
public:
    explicit ADAString(const AAnnotAttributes& attributes);
};

// BC and BG as colour arrays, CA, AC and RC as text strings, R; each only
// when given (a caption pointer that is null or an empty text, a rotation
// of 0 are not).
class AWidgetMKDictionary : public CPdfDictionary {
public:
    AWidgetMKDictionary(const CPdfColor* border, const CPdfColor* background, const std::string* caption,
                        const std::string* downCaption, const std::string* rolloverCaption, int rotation);
};

// W unless the width is negative; S, the one-letter name of the style's
// character code ('S' solid, 'B' beveled), unless the style is -1; D when a
// dash array is given.
class ABorderStyleDictionary : public CPdfDictionary {
public:
    ABorderStyleDictionary(double width, int32_t style, const CPdfArray* dashes);
};

// N, then D and R when given.
class AAppearanceDictionary : public CPdfDictionary {
public:
    AAppearanceDictionary(const CPdfReference& normal, const CPdfReference* down, const CPdfReference* rollover);
};

// The colour a colour operator owns; null for none.
const CPdfColor* ColorOf(const CPdfColorHolder* holder);
