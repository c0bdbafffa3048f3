#pragma once
// The fixed header of a form description file: the form's own atom head, its
// caption and resolution, the record counts, one template record of every
// kind and the recognition and page settings. Callers copy it whole.

#include <cstddef>
#include <cstdint>

#include <korvat/atom.h>
#include <korvat/atom_records.h>
#include <korvat/table_records.h>

// The byte-order word as this library writes it; read back as 0xEE00 it says
// the file was written in the other byte order.
inline constexpr uint16_t KORVAT_BYTE_ORDER = 0x00EE;
inline constexpr uint16_t KORVAT_BYTE_ORDER_SWAPPED = 0xEE00;

// Recognition stage from which the recognised line skew is valid.
inline constexpr uint32_t FI_RS_LINKED = 1;

// Recognisers a form needs (`wRecogLibraries`).
inline constexpr uint32_t FI_RL_OCR = 0x1;
inline constexpr uint32_t FI_RL_ICR = 0x2;
inline constexpr uint32_t FI_RL_NDX = 0x4;
inline constexpr uint32_t FI_RL_MRK = 0x8;

// Page-role bits.
inline constexpr uint32_t FI_PR_MASTER = 0x1;
inline constexpr uint32_t FI_PR_FIRST_IN_PACK = 0x2;
inline constexpr uint32_t FI_PR_FIRST_IN_DOC = 0x4;

#pragma pack(push, 1)

// Record counts kept by the form; they must equal the blocks' record counts.
struct tagKorvatTotals {
    uint16_t lines;
    uint16_t labels;
    uint16_t texts;
    uint16_t marks;
    uint16_t picts;
    uint8_t reserved10[16];
    uint16_t links;
    uint16_t blocks;
    uint16_t rpls;
    uint16_t fonts;
    uint32_t hLinesLen;       // total length of the horizontal lines
    uint32_t vLinesLen;       // total length of the vertical lines
    uint8_t reserved42[24];
};

// One template of each kind for new atoms and records; font is font number 0.
struct tagKorvatDefaults {
    tagKorvatAtom atom;
    tagKorvatLine line;
    tagKorvatLabel label;
    tagKorvatText text;
    tagKorvatMark mark;
    tagKorvatPict pict;
    tagKorvatLink link;
    tagKorvatBlock block;
    tagKorvatRpl rpl;
    tagKorvatFont font;
    uint8_t reserved3173[32];
};

struct tagKorvatInfo {
    uint16_t byteOrder;       // KORVAT_BYTE_ORDER when written
    uint8_t reserved2[14];
    tagKorvatAtom form;       // the form's own head, kind FT_FORM
    char caption[128];
    uint16_t xDpi;            // form pixels per inch, horizontally
    uint16_t yDpi;
    tagKorvatTotals totals;
    tagKorvatDefaults defaults;
    uint32_t reserved3575[16];
    uint32_t recog_step;      // recognition stage reached
    int32_t recogLineSkew;    // valid from FI_RS_LINKED on
    uint32_t wRecogLibraries; // FI_RL_ bits
    char pageId[16];
    char docId[16];
    uint16_t docsCountMax;
    uint16_t docsCountMin;
    uint16_t pagesCountMax;
    uint16_t pagesCountMin;
    uint32_t pageRole;        // FI_PR_ bits
    uint8_t reserved3695[12];
    char pageSubId[8];
    uint32_t embeddingFonts;  // bit 1: fonts are to be embedded
    uint32_t submitUrl;       // string handle of the submit address
    uint32_t pageColor;       // 0x00BBGGRR
    uint32_t textColor;       // 0x00BBGGRR
    uint8_t language;
    uint32_t submitUrl2;      // string handle of the second submit address
    uint8_t reserved3736[159];
};

#pragma pack(pop)

static_assert(sizeof(tagKorvatTotals) == 66);
static_assert(offsetof(tagKorvatTotals, lines) == 0);
static_assert(offsetof(tagKorvatTotals, labels) == 2);
static_assert(offsetof(tagKorvatTotals, texts) == 4);
static_assert(offsetof(tagKorvatTotals, marks) == 6);
static_assert(offsetof(tagKorvatTotals, picts) == 8);
static_assert(offsetof(tagKorvatTotals, reserved10) == 10);
static_assert(offsetof(tagKorvatTotals, links) == 26);
static_assert(offsetof(tagKorvatTotals, blocks) == 28);
static_assert(offsetof(tagKorvatTotals, rpls) == 30);
static_assert(offsetof(tagKorvatTotals, fonts) == 32);
static_assert(offsetof(tagKorvatTotals, hLinesLen) == 34);
static_assert(offsetof(tagKorvatTotals, vLinesLen) == 38);
static_assert(offsetof(tagKorvatTotals, reserved42) == 42);

static_assert(sizeof(tagKorvatDefaults) == 3205);
static_assert(offsetof(tagKorvatDefaults, atom) == 0);
static_assert(offsetof(tagKorvatDefaults, line) == 156);
static_assert(offsetof(tagKorvatDefaults, label) == 344);
static_assert(offsetof(tagKorvatDefaults, text) == 576);
static_assert(offsetof(tagKorvatDefaults, mark) == 1588);
static_assert(offsetof(tagKorvatDefaults, pict) == 2049);
static_assert(offsetof(tagKorvatDefaults, link) == 2461);
static_assert(offsetof(tagKorvatDefaults, block) == 2521);
static_assert(offsetof(tagKorvatDefaults, rpl) == 2763);
static_assert(offsetof(tagKorvatDefaults, font) == 3043);
static_assert(offsetof(tagKorvatDefaults, reserved3173) == 3173);

static_assert(sizeof(tagKorvatInfo) == 3895);
static_assert(offsetof(tagKorvatInfo, byteOrder) == 0);
static_assert(offsetof(tagKorvatInfo, reserved2) == 2);
static_assert(offsetof(tagKorvatInfo, form) == 16);
static_assert(offsetof(tagKorvatInfo, form) + offsetof(tagKorvatAtom, tp) == 16);
static_assert(offsetof(tagKorvatInfo, form) + offsetof(tagKorvatAtom, id) == 20);
static_assert(offsetof(tagKorvatInfo, form) + offsetof(tagKorvatAtom, st) == 36);
static_assert(offsetof(tagKorvatInfo, form) + offsetof(tagKorvatAtom, rect) == 40);
static_assert(offsetof(tagKorvatInfo, form) + offsetof(tagKorvatAtom, foreground) == 48);
static_assert(offsetof(tagKorvatInfo, form) + offsetof(tagKorvatAtom, background) == 52);
static_assert(offsetof(tagKorvatInfo, caption) == 172);
static_assert(offsetof(tagKorvatInfo, xDpi) == 300);
static_assert(offsetof(tagKorvatInfo, yDpi) == 302);
static_assert(offsetof(tagKorvatInfo, totals) == 304);
static_assert(offsetof(tagKorvatInfo, defaults) == 370);
static_assert(offsetof(tagKorvatInfo, defaults) + offsetof(tagKorvatDefaults, font) == 3413);
static_assert(offsetof(tagKorvatInfo, defaults) + offsetof(tagKorvatDefaults, reserved3173) == 3543);
static_assert(offsetof(tagKorvatInfo, reserved3575) == 3575);
static_assert(offsetof(tagKorvatInfo, recog_step) == 3639);
static_assert(offsetof(tagKorvatInfo, recogLineSkew) == 3643);
static_assert(offsetof(tagKorvatInfo, wRecogLibraries) == 3647);
static_assert(offsetof(tagKorvatInfo, pageId) == 3651);
static_assert(offsetof(tagKorvatInfo, docId) == 3667);
static_assert(offsetof(tagKorvatInfo, docsCountMax) == 3683);
static_assert(offsetof(tagKorvatInfo, docsCountMin) == 3685);
static_assert(offsetof(tagKorvatInfo, pagesCountMax) == 3687);
static_assert(offsetof(tagKorvatInfo, pagesCountMin) == 3689);
static_assert(offsetof(tagKorvatInfo, pageRole) == 3691);
static_assert(offsetof(tagKorvatInfo, reserved3695) == 3695);
static_assert(offsetof(tagKorvatInfo, pageSubId) == 3707);
static_assert(offsetof(tagKorvatInfo, embeddingFonts) == 3715);
static_assert(offsetof(tagKorvatInfo, submitUrl) == 3719);
static_assert(offsetof(tagKorvatInfo, pageColor) == 3723);
static_assert(offsetof(tagKorvatInfo, textColor) == 3727);
static_assert(offsetof(tagKorvatInfo, language) == 3731);
static_assert(offsetof(tagKorvatInfo, submitUrl2) == 3732);
static_assert(offsetof(tagKorvatInfo, reserved3736) == 3736);
