#pragma once
// The fonts of a page. A font is made once per document, by the first page
// that uses it; later pages only name it in their resources. Each page gets
// two composites: the standard fonts (ZapfDingbats, "ZaDb", for the marks of
// check boxes) and the TrueType fonts of the form's fields, labels and
// buttons, named "F" and a number.
//
// The number is the page index times 100 plus a counter that starts at 1
// when the library loads and is never reset, so every name within a
// document differs: the first page names F1, F2..., a font first used on the
// second page with the counter at 3 is F103, and a second document made in
// the same process goes on counting.

#include <win/types.h>

#include <map>
#include <string>

#include "objects/pdf_composite.h"
#include "objects/pdf_numbered_object.h"

class CPdfConvContext;
struct tagKorvatAtom;

// A font that the form asks for; the number is not used.
struct tagPdfFontEntry {
    int32_t number = 0;
    LOGFONTA font{};
};

// The key of the form's default font, which the first page always has.
inline constexpr char kDefaultFontKey[] = "Times New RomanCyr";

// The key and resource name of ZapfDingbats, the one standard font.
inline constexpr char kZapfDingbats[] = "ZapfDingbats";
inline constexpr char kZapfDingbatsName[] = "ZaDb";

// The form's default font: Times New Roman, Cyrillic, 11 points.
LOGFONTA DefaultLogFont();

// The font number of a text field, label or mark (a mark keeps its own past
// the fields the form model names); 0 for other atoms.
int32_t FormFontNumber(const tagKorvatAtom& atom);

// Font key -> font of every font that the form's text fields, labels and push
// buttons use, deleted atoms left out; on the first page also the default
// font, which an atom's font of the same key replaces. Font number 0 (the
// form's default font) is not collected.
void CollectFormFonts(CPdfConvContext* context, std::map<std::string, tagPdfFontEntry>& fonts);

// One of the 14 standard Type 1 fonts: /Type /Font, /Name, /BaseFont,
// /Subtype /Type1. The base font follows the face name (Courier, Courier
// New, Helvetica, Symbol, ZapfDingbats; Times for any other) and its style,
// bold meaning a weight of exactly 700.
// The name is kept as the interface spells it.
class CPdfStandartFont : public CPdfObject {
public:
    CPdfStandartFont(int number, const std::string& resourceName, const LOGFONTA* logFont);
};

// The name is kept as the interface spells it.
class CStandartFonts : public CPdfCompositObject {
public:
    explicit CStandartFonts(int number) : CPdfCompositObject(number) {}
    // Names ZaDb in the page resources and the page's font keys, and makes
    // its object when the document has none yet: 1 then, else 0.
    int Create(CPdfConvContext* context);
};

class CPageFonts : public CPdfCompositObject {
public:
    explicit CPageFonts(int number) : CPdfCompositObject(number) {}
    // Names every font of the page in its resources and font keys, and makes
    // the ones the document has not got yet. Returns the number made.
    int Create(CPdfConvContext* context);
};
