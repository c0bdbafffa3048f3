#pragma once
// One printed page as its layout file describes it: the page, its fonts and
// its atoms, with every rectangle in form pixels at the page's resolution,
// the unit of form description files (the file itself is written in
// millimetres from the page's top-left corner). Texts are UTF-8 here; each is known to
// have a Windows-1251 form, which is what the form file stores.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formlayout {

// The atom kinds of form description files, by their numbers there.
enum class AtomKind : uint32_t { Line = 2, Label = 4, Text = 5, Mark = 9, Picture = 16 };

// Text field subtypes as the printing library tells them apart.
inline constexpr int16_t SUBTYPE_HAND = 0;    // one character per framed cell
inline constexpr int16_t SUBTYPE_PLAIN = 1;   // free text, fitted into the field
inline constexpr int16_t SUBTYPE_INDEX = 2;   // characters at given cell offsets
inline constexpr int16_t SUBTYPE_PDF417 = 5;  // PDF417 barcode of all the page's values

// Format bits of labels and text fields: the Win32 text-drawing flags the
// printing library passes on.
inline constexpr uint32_t FORMAT_CENTER = 0x1;
inline constexpr uint32_t FORMAT_RIGHT = 0x2;
inline constexpr uint32_t FORMAT_VCENTER = 0x4;
inline constexpr uint32_t FORMAT_BOTTOM = 0x8;
inline constexpr uint32_t FORMAT_WORDBREAK = 0x10;
inline constexpr uint32_t FORMAT_SINGLELINE = 0x20;

// Limits of the form file's fixed character fields, in Windows-1251 bytes.
inline constexpr std::size_t MAX_ID_LENGTH = 16;       // an ID of 16 carries no NUL
inline constexpr std::size_t MAX_CAPTION_LENGTH = 127; // the form's caption
inline constexpr std::size_t MAX_FACE_LENGTH = 31;     // a font's face name

// A rectangle in form pixels. Right and bottom lie one past the last pixel:
// a line atom paints right - left by bottom - top pixels.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Where a directive stands, for messages.
struct SourcePlace {
    std::string file;
    int line = 0;
};

struct Font {
    std::string name;  // the layout's own name, by which atoms choose it
    std::string face;  // face name, such as "Times New Roman"
    int points = 0;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    SourcePlace place;
};

struct Atom {
    AtomKind kind = AtomKind::Line;
    // Unique on the page. For text fields and marks it is also the caption:
    // the name the printing library looks the value up by.
    std::string id;
    PixelRect px;
    int font = 0;                  // 1-based number in Layout::fonts; 0: the printer's default
    int16_t subtype = SUBTYPE_PLAIN;  // text fields only
    uint32_t format = 0;           // labels and text fields: FORMAT_ bits
    std::string text;              // a label's text
    std::string file;              // a picture's file name
    // A text field's sample value: what the field is laid out to hold. It
    // documents the field's room and lets checks and previews fill the
    // page; it is no part of the form file.
    std::string sample;
    SourcePlace place;
};

struct Layout {
    std::string formId;   // the form's own ID
    std::string pageId;   // the page ID the printing library names form types by
    std::string caption;  // the form's caption
    double pageWidthMm = 0;
    double pageHeightMm = 0;
    int dpi = 0;          // the same horizontally and vertically
    int32_t pageWidthPx = 0;
    int32_t pageHeightPx = 0;
    std::vector<Font> fonts;
    std::vector<Atom> atoms;  // in the order written, includes expanded in place

    const Atom* find(std::string_view id) const
    {
        for (const Atom& atom : atoms)
            if (atom.id == id)
                return &atom;
        return nullptr;
    }
};

// Millimetres to form pixels at dpi, to the nearest pixel. Every edge is
// rounded on its own, so atoms that meet in millimetres meet in pixels.
inline int32_t mmToPixels(double mm, int dpi)
{
    return static_cast<int32_t>(std::floor(mm * dpi / 25.4 + 0.5));
}

}  // namespace formlayout
