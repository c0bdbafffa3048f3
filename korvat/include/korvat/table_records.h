#pragma once
// The form's records that are not atoms: links between atoms, blocks,
// replicators, fonts, database fields and the atom-handle table. Beyond their
// IDs the engine stores, converts and copies blocks, replicators and database
// fields without interpreting them.

#include <cstddef>
#include <cstdint>

#include <korvat/atom.h>

#pragma pack(push, 1)

struct tagKorvatLink {
    char id[KORVAT_ID_LEN];
    char atomA[KORVAT_ID_LEN]; // ID of the first atom
    char atomB[KORVAT_ID_LEN]; // ID of the second atom
    uint32_t mask;             // relation of the first atom's rectangle to the second's
    uint8_t reserved52[8];
};

struct tagKorvatBlock {
    char id[32];
    uint32_t opaque32;
    uint32_t opaque36;
    uint32_t opaque40;
    uint8_t opaque44[64];
    uint32_t opaque108;
    int16_t opaque112;
    uint8_t opaque114[64];
    uint32_t opaque178;
    uint8_t opaque182[60];
};

struct tagKorvatRpl {
    char id[KORVAT_ID_LEN];
    uint32_t opaque16;
    uint8_t opaque20[64];
    int16_t opaque84;
    int16_t opaque86;
    uint8_t opaque88[192];
};

// Bytes 16 to 65 are the 16-bit Windows logical-font record with a
// 32-character face name.
struct tagKorvatFont {
    uint8_t reserved0[16];
    int16_t height;           // its absolute value is the size in points
    int16_t width;
    int16_t escapement;
    int16_t orientation;
    int16_t weight;           // 400 normal, 700 bold
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char faceName[32];
    char fontName[32];        // the name by which fonts are found
    uint8_t reserved98[32];
};

struct tagKorvatDbField {
    char id[32];
    uint32_t opaque32;
    uint32_t opaque36;
    uint32_t opaque40;
    uint8_t opaque44[64];
};

// Entry i of the handle table describes the atom whose handle is i + 1.
struct tagKorvatHAtom {
    uint32_t tp;              // kind
    uint32_t index;           // position within its kind's section
};

#pragma pack(pop)

static_assert(sizeof(tagKorvatLink) == 60);
static_assert(offsetof(tagKorvatLink, id) == 0);
static_assert(offsetof(tagKorvatLink, atomA) == 16);
static_assert(offsetof(tagKorvatLink, atomB) == 32);
static_assert(offsetof(tagKorvatLink, mask) == 48);
static_assert(offsetof(tagKorvatLink, reserved52) == 52);

static_assert(sizeof(tagKorvatBlock) == 242);
static_assert(offsetof(tagKorvatBlock, opaque32) == 32);
static_assert(offsetof(tagKorvatBlock, opaque36) == 36);
static_assert(offsetof(tagKorvatBlock, opaque40) == 40);
static_assert(offsetof(tagKorvatBlock, opaque44) == 44);
static_assert(offsetof(tagKorvatBlock, opaque108) == 108);
static_assert(offsetof(tagKorvatBlock, opaque112) == 112);
static_assert(offsetof(tagKorvatBlock, opaque114) == 114);
static_assert(offsetof(tagKorvatBlock, opaque178) == 178);
static_assert(offsetof(tagKorvatBlock, opaque182) == 182);

static_assert(sizeof(tagKorvatRpl) == 280);
static_assert(offsetof(tagKorvatRpl, opaque16) == 16);
static_assert(offsetof(tagKorvatRpl, opaque20) == 20);
static_assert(offsetof(tagKorvatRpl, opaque84) == 84);
static_assert(offsetof(tagKorvatRpl, opaque86) == 86);
static_assert(offsetof(tagKorvatRpl, opaque88) == 88);

static_assert(sizeof(tagKorvatFont) == 130);
static_assert(offsetof(tagKorvatFont, height) == 16);
static_assert(offsetof(tagKorvatFont, width) == 18);
static_assert(offsetof(tagKorvatFont, escapement) == 20);
static_assert(offsetof(tagKorvatFont, orientation) == 22);
static_assert(offsetof(tagKorvatFont, weight) == 24);
static_assert(offsetof(tagKorvatFont, italic) == 26);
static_assert(offsetof(tagKorvatFont, pitchAndFamily) == 33);
static_assert(offsetof(tagKorvatFont, faceName) == 34);
static_assert(offsetof(tagKorvatFont, fontName) == 66);
static_assert(offsetof(tagKorvatFont, reserved98) == 98);

static_assert(sizeof(tagKorvatDbField) == 108);
static_assert(offsetof(tagKorvatDbField, opaque32) == 32);
static_assert(offsetof(tagKorvatDbField, opaque36) == 36);
static_assert(offsetof(tagKorvatDbField, opaque40) == 40);
static_assert(offsetof(tagKorvatDbField, opaque44) == 44);

static_assert(sizeof(tagKorvatHAtom) == 8);
static_assert(offsetof(tagKorvatHAtom, tp) == 0);
static_assert(offsetof(tagKorvatHAtom, index) == 4);
