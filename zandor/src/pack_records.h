#pragma once
// The records of a pack's files, byte for byte as they lie on disk
// (little-endian, packed). Handles are 1-based record numbers of the file a
// field names; 0 is none. Caller-defined bytes are kept as plain arrays.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The caller-defined description at the head of the main file, with the two
// fields the library itself keeps inside it.
struct tagZandorPackDescr {
    uint8_t user0[16];
    uint32_t version;  // 1 in every pack; any other value makes open fail
    uint8_t user1[8];
    // A pointer once: 0 on disk; in memory and in descriptions handed out a
    // token of the library's table of name texts, never dereferenced.
    uint32_t name;
    uint8_t user2[992];
};

// The main file: nothing but this header.
struct tagZandorPackHeader {
    tagZandorPackDescr descr;
    char imageRoot[256];     // at most 254 characters and a backslash, or empty
    uint32_t hFirstDoc;      // chain D
    uint32_t hLastDoc;
    uint32_t hFirstPage;     // chain P
    uint32_t hLastPage;
    uint32_t nDocs;
    uint32_t nPages;
    uint32_t nPagesNoDoc;    // pages that belong to no document
    uint32_t hFirstFreeValue; // chain F
    uint32_t hLastFreeValue;
    uint32_t nDeletedPages;
    uint8_t reserved[728];
};

// $00
struct tagZandorDocType {
    uint8_t descr[1024];
    uint32_t nDocs;
    uint8_t reserved[1020];
};

// $01
struct tagZandorPageType {
    uint8_t descr[1024];  // a zero-terminated name first; bytes 288-291 a text handle
    uint32_t nPages;
    uint32_t hFirstField; // chain T
    uint32_t hLastField;
    int16_t nFields;
    uint8_t reserved[1010];
};

// $02
struct tagZandorFormType {
    uint8_t descr[512];
    uint8_t linkData[512];
    uint32_t hPageType;   // parent page type, 0 = none
    uint8_t reserved[1020];
};

// $03: only ever appended; a pair may be linked more than once.
struct tagZandorPageDocLink {
    uint8_t linkData[512];
    uint32_t hDocType;
    uint32_t hPageType;
    uint8_t reserved[504];
};

// $04. The record number is also the field's number in value records,
// unique across the pack.
struct tagZandorField {
    uint8_t descr[256];   // the zero-terminated field name first
    uint32_t hPageType;
    uint32_t hNext;       // chain T
    uint32_t hPrev;
    uint32_t hValue;      // value record written when a value is replaced
    uint8_t reserved[240];
};

// $05
struct tagZandorDoc {
    uint32_t reserved0;
    int16_t docType;
    uint16_t zero;
    uint32_t hNext;       // chain D
    uint32_t hPrev;
    uint32_t nPages;
    uint32_t hFirstPage;  // chain G
    uint32_t hLastPage;
    uint8_t descr[64];
    uint8_t reserved[36];
};

// The caller-defined description of a page, with the library's two fields
// inside it: a description the caller writes overwrites both.
struct tagZandorPageDescr {
    uint32_t flags;             // bit 0: page marked deleted
    uint8_t user0[8];
    uint8_t suppressedHead[16]; // the first bytes of the suppressed-rules list
    uint8_t user1[36];
};

// $06
struct tagZandorPage {
    uint32_t reserved0;
    uint32_t hDoc;        // 0 = no document
    int16_t pageType;
    uint16_t zero;
    uint32_t hPageNext;   // chain G
    uint32_t hPagePrev;
    uint32_t hNext;       // chain P
    uint32_t hPrev;
    uint32_t hFirstValue; // chain V
    uint32_t hLastValue;
    uint32_t hImage;
    tagZandorPageDescr descr;
    uint32_t hSuppressed; // text handle of the whole suppressed-rules list
    uint8_t reserved[20];
};

// Caller-defined geometry of a value; the first four are coordinates.
struct tagZandorValueRect {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
    uint8_t user[8];
};

// $07. The chain links are not 4-byte aligned.
struct tagZandorValue {
    tagZandorValueRect rect;
    uint32_t hPage;       // 0 in a free record
    uint32_t hText;       // 0 in a free record
    int16_t field;        // 0 in a free record
    uint32_t hNext;       // chain V, or F when free
    uint32_t hPrev;
    uint8_t reserved[14];
};

// $08
struct tagZandorImage {
    uint32_t reserved0;
    uint8_t descr[32];
    uint32_t hPage;       // the page linked one-to-one, 0 = none
    char name[40];        // relative to the image root, zero-terminated
    uint8_t reserved[48];
};

// $11
constexpr uint8_t kLinkRemoved = 1;
struct tagZandorLink {
    uint8_t flags;        // kLinkRemoved
    uint32_t hImage;
    uint32_t hPage;
    uint8_t reserved[23];
};

struct tagZandorFrameData {
    uint32_t hImage;
    uint8_t user[12];     // the library puts a value's rectangle in the first 8
};

// $12
constexpr uint8_t kFrameDeleted = 1;
constexpr uint8_t kFrameValid = 2; // set when the frame is written
struct tagZandorFrame {
    uint8_t flags;        // kFrameValid, kFrameDeleted
    tagZandorFrameData data;
    uint32_t field;
    uint8_t reserved[43];
};

#pragma pack(pop)

static_assert(sizeof(tagZandorPackDescr) == 1024);
static_assert(offsetof(tagZandorPackDescr, version) == 16 && offsetof(tagZandorPackDescr, name) == 28);

static_assert(sizeof(tagZandorPackHeader) == 2048);
static_assert(offsetof(tagZandorPackHeader, imageRoot) == 1024);
static_assert(offsetof(tagZandorPackHeader, hFirstDoc) == 1280 && offsetof(tagZandorPackHeader, hLastDoc) == 1284);
static_assert(offsetof(tagZandorPackHeader, hFirstPage) == 1288 && offsetof(tagZandorPackHeader, hLastPage) == 1292);
static_assert(offsetof(tagZandorPackHeader, nDocs) == 1296 && offsetof(tagZandorPackHeader, nPages) == 1300);
static_assert(offsetof(tagZandorPackHeader, nPagesNoDoc) == 1304);
static_assert(offsetof(tagZandorPackHeader, hFirstFreeValue) == 1308
              && offsetof(tagZandorPackHeader, hLastFreeValue) == 1312);
static_assert(offsetof(tagZandorPackHeader, nDeletedPages) == 1316);
static_assert(offsetof(tagZandorPackHeader, reserved) == 1320);

static_assert(sizeof(tagZandorDocType) == 2048 && offsetof(tagZandorDocType, nDocs) == 1024);

static_assert(sizeof(tagZandorPageType) == 2048);
static_assert(offsetof(tagZandorPageType, nPages) == 1024 && offsetof(tagZandorPageType, hFirstField) == 1028
              && offsetof(tagZandorPageType, hLastField) == 1032 && offsetof(tagZandorPageType, nFields) == 1036);

static_assert(sizeof(tagZandorFormType) == 2048);
static_assert(offsetof(tagZandorFormType, linkData) == 512 && offsetof(tagZandorFormType, hPageType) == 1024);

static_assert(sizeof(tagZandorPageDocLink) == 1024);
static_assert(offsetof(tagZandorPageDocLink, hDocType) == 512 && offsetof(tagZandorPageDocLink, hPageType) == 516);

static_assert(sizeof(tagZandorField) == 512);
static_assert(offsetof(tagZandorField, hPageType) == 256 && offsetof(tagZandorField, hNext) == 260
              && offsetof(tagZandorField, hPrev) == 264 && offsetof(tagZandorField, hValue) == 268);

static_assert(sizeof(tagZandorDoc) == 128);
static_assert(offsetof(tagZandorDoc, docType) == 4 && offsetof(tagZandorDoc, hNext) == 8
              && offsetof(tagZandorDoc, hPrev) == 12 && offsetof(tagZandorDoc, nPages) == 16
              && offsetof(tagZandorDoc, hFirstPage) == 20 && offsetof(tagZandorDoc, hLastPage) == 24
              && offsetof(tagZandorDoc, descr) == 28);

static_assert(sizeof(tagZandorPageDescr) == 64 && offsetof(tagZandorPageDescr, suppressedHead) == 12);
static_assert(sizeof(tagZandorPage) == 128);
static_assert(offsetof(tagZandorPage, hDoc) == 4 && offsetof(tagZandorPage, pageType) == 8
              && offsetof(tagZandorPage, hPageNext) == 12 && offsetof(tagZandorPage, hPagePrev) == 16
              && offsetof(tagZandorPage, hNext) == 20 && offsetof(tagZandorPage, hPrev) == 24
              && offsetof(tagZandorPage, hFirstValue) == 28 && offsetof(tagZandorPage, hLastValue) == 32
              && offsetof(tagZandorPage, hImage) == 36 && offsetof(tagZandorPage, descr) == 40
              && offsetof(tagZandorPage, descr.suppressedHead) == 52 && offsetof(tagZandorPage, hSuppressed) == 104);

static_assert(sizeof(tagZandorValueRect) == 16);
static_assert(sizeof(tagZandorValue) == 48);
static_assert(offsetof(tagZandorValue, hPage) == 16 && offsetof(tagZandorValue, hText) == 20
              && offsetof(tagZandorValue, field) == 24 && offsetof(tagZandorValue, hNext) == 26
              && offsetof(tagZandorValue, hPrev) == 30 && offsetof(tagZandorValue, reserved) == 34);

static_assert(sizeof(tagZandorImage) == 128);
static_assert(offsetof(tagZandorImage, descr) == 4 && offsetof(tagZandorImage, hPage) == 36
              && offsetof(tagZandorImage, name) == 40);

static_assert(sizeof(tagZandorLink) == 32);
static_assert(offsetof(tagZandorLink, hImage) == 1 && offsetof(tagZandorLink, hPage) == 5);

static_assert(sizeof(tagZandorFrameData) == 16);
static_assert(sizeof(tagZandorFrame) == 64);
static_assert(offsetof(tagZandorFrame, data) == 1 && offsetof(tagZandorFrame, field) == 17);
