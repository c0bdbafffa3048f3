#pragma once
// The head that begins every atom record of a form file, and the numbers
// stored in it. Other libraries read atom records through pointers into the
// form model exactly as laid out here, so every offset is fixed.

#include <cstddef>
#include <cstdint>

#include <hh/geometry16.h>
#include <korvat/irstr.h>

// Atom kinds (`tp`). Sections are always visited in the order line, label,
// text field, mark, picture; kind 32 is the form's own head in the header.
inline constexpr uint32_t FT_LINE = 2;
inline constexpr uint32_t FT_LABEL = 4;
inline constexpr uint32_t FT_TEXT = 5;
inline constexpr uint32_t FT_MARK = 9;
inline constexpr uint32_t FT_PICT = 16;
inline constexpr uint32_t FT_FORM = 32;

// State bits (`st`).
inline constexpr uint32_t FS_OPTIONAL = 0x1;
inline constexpr uint32_t FS_NEGATIVE = 0x20;          // labels
inline constexpr uint32_t FS_PICKED = 0x1000;          // in the current selection
inline constexpr uint32_t FS_DELETED = 0x2000;         // removed when deleted atoms are stripped
inline constexpr uint32_t FS_FORM_FLEXIBLE = 0x10000;  // form head only
inline constexpr uint32_t FS_FORM_AUTOLINKS = 0x20000; // form head only: links come from geometry
inline constexpr uint32_t FS_DONT_SWEEP = 0x80000;     // lines and labels
inline constexpr uint32_t FS_LINE_HOR = 0x100000;
inline constexpr uint32_t FS_LINE_VER = 0x200000;
inline constexpr uint32_t FS_LINE_SLANT = 0x400000;
inline constexpr uint32_t FS_LINE_STYLE = 0x0F000000;  // a 4-bit number
inline constexpr uint32_t FS_KORVAT_CUT = 0x10000000;  // lines

// Zone bits: which of the head's optional rectangles hold something.
inline constexpr uint32_t FZ_RSTR = 0x1;
inline constexpr uint32_t FZ_RECOG = 0x2;
inline constexpr uint32_t FZ_FILL = 0x4;

// Length of an atom ID. An ID that fills the field carries no NUL.
inline constexpr std::size_t KORVAT_ID_LEN = 16;

#pragma pack(push, 1)
struct tagKorvatAtom {
    uint32_t tp;                  // kind
    char id[KORVAT_ID_LEN];       // unique among the atoms of a form
    uint32_t st;                  // state bits
    tagRect16 rect;               // inclusive edges, form pixels
    uint32_t foreground;          // 0x00BBGGRR
    uint32_t background;          // 0x00BBGGRR
    uint32_t __hnd;               // atom handle; 0 until the handle table is built
    uint32_t zones;               // FZ_ bits
    IRstr rstr;                   // restriction on the rectangle
    tagRect16 recogRect;
    tagRect16 fillRect;
    int16_t worstCharQuality;     // quality of the worst recognised character
    int16_t worstCharPos;         // its 0-based position in the value
    uint8_t reserved100[12];
    tagRect16 fillRectCopy;       // the filling rectangle as queries return it
    uint32_t quality;             // value quality bits
    uint8_t reserved124[4];
    uint32_t propStr;             // string handle of the free-form property text
    uint8_t reserved132[24];
};
#pragma pack(pop)

static_assert(sizeof(tagKorvatAtom) == 156);
static_assert(offsetof(tagKorvatAtom, tp) == 0);
static_assert(offsetof(tagKorvatAtom, id) == 4);
static_assert(offsetof(tagKorvatAtom, st) == 20);
static_assert(offsetof(tagKorvatAtom, rect) == 24);
static_assert(offsetof(tagKorvatAtom, foreground) == 32);
static_assert(offsetof(tagKorvatAtom, background) == 36);
static_assert(offsetof(tagKorvatAtom, __hnd) == 40);
static_assert(offsetof(tagKorvatAtom, zones) == 44);
static_assert(offsetof(tagKorvatAtom, rstr) == 48);
static_assert(offsetof(tagKorvatAtom, recogRect) == 80);
static_assert(offsetof(tagKorvatAtom, fillRect) == 88);
static_assert(offsetof(tagKorvatAtom, worstCharQuality) == 96);
static_assert(offsetof(tagKorvatAtom, worstCharPos) == 98);
static_assert(offsetof(tagKorvatAtom, reserved100) == 100);
static_assert(offsetof(tagKorvatAtom, fillRectCopy) == 112);
static_assert(offsetof(tagKorvatAtom, quality) == 120);
static_assert(offsetof(tagKorvatAtom, reserved124) == 124);
static_assert(offsetof(tagKorvatAtom, propStr) == 128);
static_assert(offsetof(tagKorvatAtom, reserved132) == 132);
