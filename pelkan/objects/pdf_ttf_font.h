#pragma once
// A TrueType font of a PDF document, built from the installed face that the
// form's LOGFONT resolves to. The composite numbered N owns, in order:
//   N    the font dictionary (Windows-1251 encoding inline, widths of 0-255)
//   N+1  the font descriptor
//   N+2  the font program, Flate-compressed, when the font is embedded
//   N+3  (N+2 when not embedded) the ToUnicode map
// Every Cyrillic font is embedded, other fonts when asked, unless the face
// cannot be carried as a TrueType program (CFF or Type 1 outlines, a face in
// a collection) or its file cannot be read.

#include <fonts/font_services.h>
#include <win/types.h>

#include <cstdint>
#include <string>

#include "objects/pdf_composite.h"

// Removes from `text` every character that occurs in `set`.
void EraseChars(std::string& text, const char* set);

// Enumeration callback: stores the first face's NTM_TYPE1 bit in the int at
// `callerValue` and stops.
int IsType1FontProc(const fonts::ENUMLOGFONTEXA* face, const fonts::NEWTEXTMETRICA* metrics, DWORD fontType,
                    intptr_t callerValue);

class CPdfTtfFont : public CPdfCompositObject {
public:
    explicit CPdfTtfFont(int number) : CPdfCompositObject(number) {}

    // Writes the children in number order, recording where each begins.
    std::ostream& Write(std::ostream& os) override;

    // Builds the objects for resource name `resourceName` from `logFont`,
    // whose height becomes -1000 and whose weight 0 becomes 400. A face that
    // does not load is replaced by Times New Roman; when nothing loads, the
    // dictionary, descriptor and ToUnicode are still built, with zero
    // metrics and without a program, so the number the page names exists.
    // The base font name and the map's names come from the form's face name
    // whatever face served. Returns false on every road: callers look at
    // the children for what was built.
    bool Create(const std::string& resourceName, LOGFONTA* logFont, uint8_t embed, int encodingObject);
};
