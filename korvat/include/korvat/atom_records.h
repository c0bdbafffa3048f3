#pragma once
// The records of the five atom kinds: each begins with the common head and
// goes on with its kind's own fields. Fields the engine does not interpret are
// named by their offset and carried through loads, copies and saves unchanged.

#include <cstddef>
#include <cstdint>

#include <hh/geometry16.h>
#include <korvat/atom.h>

// Text format bits of a text style, the values of the Win32 text-drawing flags.
inline constexpr uint32_t KT_CENTER = 0x1;
inline constexpr uint32_t KT_RIGHT = 0x2;
inline constexpr uint32_t KT_VCENTER = 0x4;
inline constexpr uint32_t KT_BOTTOM = 0x8;
inline constexpr uint32_t KT_WORDBREAK = 0x10;

// A text colour with this bit set means "no colour".
inline constexpr uint32_t KT_NO_COLOR = 0x10000000;

// Database field types of a text field.
inline constexpr uint32_t DB_NONE = 0;
inline constexpr uint32_t DB_STRING = 1;
inline constexpr uint32_t DB_BOOL = 2;
inline constexpr uint32_t DB_INTEGER = 3;
inline constexpr uint32_t DB_DOUBLE = 4;
inline constexpr uint32_t DB_DATETIME = 5;
inline constexpr uint32_t DB_DATE = 6;
inline constexpr uint32_t DB_TIME = 7;
inline constexpr uint32_t DB_MEMO = 8;
inline constexpr uint32_t DB_MAXTYPE = 9;

// User types of a text field.
inline constexpr uint32_t FTT_NONE = 0;
inline constexpr uint32_t FTT_NUM = 1;
inline constexpr uint32_t FTT_ROMANDIGIT = 2;
inline constexpr uint32_t FTT_DATE = 3;
inline constexpr uint32_t FTT_PHONE = 4;
inline constexpr uint32_t FTT_SEX = 5;
inline constexpr uint32_t FTT_FIRSTCAP = 6;
inline constexpr uint32_t FTT_ALLCAP = 7;

// Sizes of the text fields' character fields.
inline constexpr std::size_t KORVAT_SAVED_VALUE_LEN = 249;
inline constexpr std::size_t KORVAT_CELL_OFFSETS = 64; // 32 (start, end) pairs

#pragma pack(push, 1)

// How a label or a text field draws its text.
struct tagKorvatTextStyle {
    uint32_t font;        // 1-based font number; 0 or below: the reader's default font
    uint8_t reserved4[4];
    uint32_t color;       // 0x00BBGGRR; KT_NO_COLOR: none
    uint8_t reserved12[24];
    uint32_t format;      // KT_ bits
};

struct tagKorvatLine {
    tagKorvatAtom head;
    tagRect32 cntxSame;   // context among lines of the same orientation
    tagRect32 cntxOther;  // context among lines of the other orientation
};

struct tagKorvatLabel {
    tagKorvatAtom head;
    uint32_t str;         // string handle of the label's text
    tagKorvatTextStyle style;
    uint32_t url;         // string handle of a link address
    uint8_t reserved204[28];
};

// The fillable-field part that text fields and marks share, right after the head.
struct tagKorvatFieldPart {
    char dbFieldId[32];
    uint32_t opaque188;
    uint8_t reserved192[32];
    tagRect16 opaque224;
    char caption[64];     // the field's name, by which values are looked up
    uint8_t bits;         // marks: 0x8 makes the mark a submit button
    uint8_t reserved297;
    int16_t order;        // order of the fillable field; 0 unordered
    uint32_t chk;         // check bits
    uint32_t warn;        // warning bits
    uint32_t err;         // error bits
    uint32_t fieldBits;   // inline, read_only, disabled, invisible, ...
    uint8_t reserved316[12];
};

struct tagKorvatText {
    tagKorvatAtom head;
    tagKorvatFieldPart field;
    uint32_t valueExtra;  // cleared together with the value
    uint32_t opaque332;
    uint32_t valueToken;  // run-time slot: token of the current value; 0 in files
    char savedValue[KORVAT_SAVED_VALUE_LEN];
    uint8_t reserved589[3];
    char dflt_value[48];
    char pattern[16];     // format text: a date format or "/pattern/"; no NUL when full
    char format[64];
    tagKorvatTextStyle style;
    int16_t minLines;
    int16_t maxLines;
    int16_t minChars;
    int16_t maxChars;
    int16_t __cell_offsets[KORVAT_CELL_OFFSETS]; // (start, end) pairs; a 0 ends the list
    uint8_t reserved896[2];
    char vocabulary[10];  // '#' followed by a name: a user word list
    uint8_t vocBits;      // 0x20 dict_unsort
    uint8_t reserved909[7];
    int16_t subtype;      // 0 ICR, 1 OCR, 2 NDX, 5 barcode of all values
    uint32_t userType;    // FTT_
    uint32_t conversion;  // 1 upper, 2 lower, 3 title case, 4 Roman digits, 5 phone, 6 date; 0 none
    uint8_t valueKind;    // range kind, read signed: 1 or 3 number, 2 date
    uint8_t valueKind2;   // range bounds, read signed: 0x01 lower set, 0x02 upper set
    int16_t cellWidth;    // subtype-0 cell width, 1/2000 inch; 0 means 400
    int32_t rangeLow;     // lower bound of a number range
    int32_t rangeHigh;    // upper bound of a number range
    uint8_t reserved938[4];
    int16_t hMeasure;     // scaled with the horizontal resolution
    uint8_t reserved944[4];
    uint32_t dbType;      // DB_
    uint8_t reserved952[28];
    uint8_t alphabet[32]; // code c allowed when bit (c & 7) of byte (c >> 3) is set
};

struct tagKorvatMark {
    tagKorvatAtom head;
    tagKorvatFieldPart field;
    uint8_t value;        // one character; above 128 counts as checked
    uint32_t opaque329;
    uint8_t reserved333[32];
    tagRect16 opaque365;
    tagRect16 opaque373;
    tagPoint16 opaque381;
    uint8_t reserved385[12];
    int16_t opaque397;
    uint8_t reserved399[62];
};

struct tagKorvatPict {
    tagKorvatAtom head;
    uint32_t imageToken;  // run-time slot: token of the loaded image; 0 in files
    uint32_t fileName;    // string handle of the picture's file name
    uint32_t url;         // string handle of a link address
    uint8_t reserved168[244];
};

#pragma pack(pop)

// The field part of a text field or a mark; null for the other kinds.
inline const tagKorvatFieldPart* FieldPartOf(const tagKorvatAtom& atom)
{
    if (atom.tp == FT_TEXT)
        return &reinterpret_cast<const tagKorvatText&>(atom).field;
    if (atom.tp == FT_MARK)
        return &reinterpret_cast<const tagKorvatMark&>(atom).field;
    return nullptr;
}

static_assert(sizeof(tagKorvatTextStyle) == 40);
static_assert(offsetof(tagKorvatTextStyle, font) == 0);
static_assert(offsetof(tagKorvatTextStyle, color) == 8);
static_assert(offsetof(tagKorvatTextStyle, format) == 36);

static_assert(sizeof(tagKorvatLine) == 188);
static_assert(offsetof(tagKorvatLine, cntxSame) == 156);
static_assert(offsetof(tagKorvatLine, cntxOther) == 172);

static_assert(sizeof(tagKorvatLabel) == 232);
static_assert(offsetof(tagKorvatLabel, str) == 156);
static_assert(offsetof(tagKorvatLabel, style) == 160);
static_assert(offsetof(tagKorvatLabel, style) + offsetof(tagKorvatTextStyle, format) == 196);
static_assert(offsetof(tagKorvatLabel, url) == 200);
static_assert(offsetof(tagKorvatLabel, reserved204) == 204);

// Offsets of the shared field part are checked where it sits, at 156.
static_assert(sizeof(tagKorvatFieldPart) == 172);
static_assert(156 + offsetof(tagKorvatFieldPart, dbFieldId) == 156);
static_assert(156 + offsetof(tagKorvatFieldPart, opaque188) == 188);
static_assert(156 + offsetof(tagKorvatFieldPart, reserved192) == 192);
static_assert(156 + offsetof(tagKorvatFieldPart, opaque224) == 224);
static_assert(156 + offsetof(tagKorvatFieldPart, caption) == 232);
static_assert(156 + offsetof(tagKorvatFieldPart, bits) == 296);
static_assert(156 + offsetof(tagKorvatFieldPart, reserved297) == 297);
static_assert(156 + offsetof(tagKorvatFieldPart, order) == 298);
static_assert(156 + offsetof(tagKorvatFieldPart, chk) == 300);
static_assert(156 + offsetof(tagKorvatFieldPart, warn) == 304);
static_assert(156 + offsetof(tagKorvatFieldPart, err) == 308);
static_assert(156 + offsetof(tagKorvatFieldPart, fieldBits) == 312);
static_assert(156 + offsetof(tagKorvatFieldPart, reserved316) == 316);

static_assert(sizeof(tagKorvatText) == 1012);
static_assert(offsetof(tagKorvatText, field) == 156);
static_assert(offsetof(tagKorvatText, valueExtra) == 328);
static_assert(offsetof(tagKorvatText, opaque332) == 332);
static_assert(offsetof(tagKorvatText, valueToken) == 336);
static_assert(offsetof(tagKorvatText, savedValue) == 340);
static_assert(offsetof(tagKorvatText, reserved589) == 589);
static_assert(offsetof(tagKorvatText, dflt_value) == 592);
static_assert(offsetof(tagKorvatText, pattern) == 640);
static_assert(offsetof(tagKorvatText, format) == 656);
static_assert(offsetof(tagKorvatText, style) == 720);
static_assert(offsetof(tagKorvatText, minLines) == 760);
static_assert(offsetof(tagKorvatText, maxLines) == 762);
static_assert(offsetof(tagKorvatText, minChars) == 764);
static_assert(offsetof(tagKorvatText, maxChars) == 766);
static_assert(offsetof(tagKorvatText, __cell_offsets) == 768);
static_assert(offsetof(tagKorvatText, reserved896) == 896);
static_assert(offsetof(tagKorvatText, vocabulary) == 898);
static_assert(offsetof(tagKorvatText, vocBits) == 908);
static_assert(offsetof(tagKorvatText, reserved909) == 909);
static_assert(offsetof(tagKorvatText, subtype) == 916);
static_assert(offsetof(tagKorvatText, userType) == 918);
static_assert(offsetof(tagKorvatText, conversion) == 922);
static_assert(offsetof(tagKorvatText, valueKind) == 926);
static_assert(offsetof(tagKorvatText, valueKind2) == 927);
static_assert(offsetof(tagKorvatText, cellWidth) == 928);
static_assert(offsetof(tagKorvatText, rangeLow) == 930);
static_assert(offsetof(tagKorvatText, rangeHigh) == 934);
static_assert(offsetof(tagKorvatText, reserved938) == 938);
static_assert(offsetof(tagKorvatText, hMeasure) == 942);
static_assert(offsetof(tagKorvatText, reserved944) == 944);
static_assert(offsetof(tagKorvatText, dbType) == 948);
static_assert(offsetof(tagKorvatText, reserved952) == 952);
static_assert(offsetof(tagKorvatText, alphabet) == 980);

static_assert(sizeof(tagKorvatMark) == 461);
static_assert(offsetof(tagKorvatMark, field) == 156);
static_assert(offsetof(tagKorvatMark, value) == 328);
static_assert(offsetof(tagKorvatMark, opaque329) == 329);
static_assert(offsetof(tagKorvatMark, reserved333) == 333);
static_assert(offsetof(tagKorvatMark, opaque365) == 365);
static_assert(offsetof(tagKorvatMark, opaque373) == 373);
static_assert(offsetof(tagKorvatMark, opaque381) == 381);
static_assert(offsetof(tagKorvatMark, reserved385) == 385);
static_assert(offsetof(tagKorvatMark, opaque397) == 397);
static_assert(offsetof(tagKorvatMark, reserved399) == 399);

static_assert(sizeof(tagKorvatPict) == 412);
static_assert(offsetof(tagKorvatPict, imageToken) == 156);
static_assert(offsetof(tagKorvatPict, fileName) == 160);
static_assert(offsetof(tagKorvatPict, url) == 164);
static_assert(offsetof(tagKorvatPict, reserved168) == 168);
