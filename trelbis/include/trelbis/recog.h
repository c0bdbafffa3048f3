#pragma once
// Recognising barcodes in page images.
//
// Order of calls: BAR_Init; optionally BAR_RegisterSkarboTree; for each page
// BAR_PageStart, any number of BAR_RecogField calls and BAR_PageFinish;
// finally BAR_Done. One call at a time: the library keeps its state for the
// whole process.
//
// Two roads lie behind BAR_RecogField. When the outside recognizer
// "Quillan.dll" (libQuillan.so beside libtrelbis.so) is present, BAR_Init
// loads it and every field goes to it. Otherwise the built-in recognizers
// read the field from the page's line fragments. Both roads fill one result
// list, from which the caller gets the text and rectangle of a symbol.
//
// Records that reach a caller or the outside recognizer as bytes are packed,
// with their offsets asserted. Records that hold pointers keep the order of
// their members in the platform's natural layout; on a 32-bit build they
// are the records of old, byte for byte.

#include <cstddef>
#include <cstdint>

#include <common/image_access.h>
#include <hh/geometry16.h>
#include <skarbo/skarbo.h>
#include <trelbis/bar_error.h>
#include <trelbis_export.h>

// A packed device-independent bitmap (the bitmap library's type).
struct DibInfo;

// Symbology codes. A field's name maps to its code without regard to case:
// "CODABAR", "EAN", "CODE39", "CODE128", "I2OF5", "IND2OF5", "PDF417",
// "AZTEC"; any other name is BAR_ANY, which the linear driver reads by
// autodetection.
inline constexpr int16_t BAR_ANY = 0;
inline constexpr int16_t BAR_CODABAR = 1;
inline constexpr int16_t BAR_EAN = 2;
inline constexpr int16_t BAR_CODE39 = 3;
inline constexpr int16_t BAR_CODE128 = 4;
inline constexpr int16_t BAR_I2OF5 = 5;
inline constexpr int16_t BAR_IND2OF5 = 6;
inline constexpr int16_t BAR_PDF417 = 7;
inline constexpr int16_t BAR_AZTEC = 8;

// Codes of the failures the recognition interface reports itself (the last
// error, BAR_GetErrorCode). A failure of a stage or of the outside
// recognizer leaves its own code.
inline constexpr int16_t BAR_ERR_ENTRY = -1;        // the outside recognizer lacks an entry; the PDF417 road failed
inline constexpr int16_t BAR_ERR_START = -2;        // the outside recognizer failed to start
inline constexpr int16_t BAR_ERR_MEMORY = -3;       // out of memory
inline constexpr int16_t BAR_ERR_PARAMETERS = -6;   // the parameter file struct.ini is malformed
inline constexpr int16_t BAR_ERR_TIME_LIMIT = -9;   // the page's recognition time ran out, on either road
inline constexpr int16_t BAR_ERR_NO_RECOGNIZER = -11; // no outside recognizer and no built-in stage for the field
// A symbol was read whose text holds a character that the engine's text
// (Windows-1251) cannot carry; it is not returned.
inline constexpr int16_t BAR_ERR_CHARACTER = -12;
// A symbol switches (ECI) to a character set the library does not convert
// to Windows-1251; it is not returned.
inline constexpr int16_t BAR_ERR_CHARSET = -13;
// The PDF417 pattern table "LookTbl0.417" was found in none of its places;
// the console names each file looked for.
inline constexpr int16_t BAR_ERR_NO_TABLE = -14;
// The outside recognizer found symbols of the field's kind with different
// texts and returns none: one may be a ghost read from the other's bars,
// and it cannot tell which the field holds.
inline constexpr int16_t BAR_ERR_SEVERAL_TEXTS = -15;
// The outside recognizer's reader stopped on the page (a failed assertion
// or a crash, in a process of its own): the field is not read, and the
// caller's process goes on.
inline constexpr int16_t BAR_ERR_READER_STOPPED = -17;
// The field's skew was left to the line extractor (BAR_SKEW_UNKNOWN), which
// found no bars on the page to measure it by, and the field read upright
// gave nothing: a turned symbol may be there.
inline constexpr int16_t BAR_ERR_SKEW_UNKNOWN = -18;

// The skew a caller gives a field when it leaves it to the line extractor:
// BAR_RecogField takes the skew the extractor measures over the bars of the
// page the caller ran it on, and writes it into the field.
inline constexpr int32_t BAR_SKEW_UNKNOWN = 2147483647;

#pragma pack(push, 1)

// The page, 64 bytes, given to BAR_PageStart.
struct tagBarPage {
    int16_t dpi;               // resolution in dots per inch
    uint8_t description[62];   // the rest of the caller's page description, kept whole
};

// The caller's result, given to BAR_RecogField.
struct tagBarResult {
    char text[4096];           // the first piece of the symbol's text, NUL-terminated
    tagRect16 rect;            // the symbol's rectangle {left, top, right, bottom}
};

// The outside recognizer's read parameters, 196 bytes: {code, 2, 2147483647}
// and zeros, the third word lowered to the page's time left when the page
// has a time limit.
struct tagQuillanReadParm {
    int32_t code;              // symbology code of the field
    int32_t options;           // option bits; the library sets bit 1 (value 2)
    int32_t limit;             // milliseconds the read may take; 2147483647: no limit
    uint8_t zero[184];
};

#pragma pack(pop)

static_assert(sizeof(tagBarPage) == 64 && offsetof(tagBarPage, dpi) == 0 && offsetof(tagBarPage, description) == 2);
static_assert(sizeof(tagBarResult) == 4104 && offsetof(tagBarResult, rect) == 4096);
static_assert(sizeof(tagQuillanReadParm) == 196);
static_assert(offsetof(tagQuillanReadParm, options) == 4 && offsetof(tagQuillanReadParm, limit) == 8 &&
              offsetof(tagQuillanReadParm, zero) == 12);

// The field to recognise, given to BAR_RecogField. The library reads and
// writes the members below; the bytes after them are the caller's.
struct tagBarField {
    int32_t flags;             // bit 0 is read by the PDF417 locator
    int32_t skew;              // of the zone, in 1/1024 radian, or BAR_SKEW_UNKNOWN; the library may change it
    tagRect16 zone;            // the zone to search, in page pixels
    int16_t code;              // symbology code, set from name by BAR_RecogField
    char name[64];             // symbology name, NUL-terminated
    int16_t codabarStrip;      // non-zero: Codabar texts lose their start and stop characters
    DibInfo* greyImage;        // page image whose grey levels the PDF417 module grid reads
    DibInfo* bwImage;          // the black-and-white page image (1 bit a pixel)
    void* pdfWork;             // during the PDF417 road: its work record
    void* pdfStats;            // during the PDF417 road: its second work record
    const char* imagePath;     // the page image file: read by the outside recognizer, names the dump
    uint8_t callerBytes[56];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(tagBarField) == 160);
static_assert(offsetof(tagBarField, greyImage) == 84 && offsetof(tagBarField, bwImage) == 88);
static_assert(offsetof(tagBarField, pdfWork) == 92 && offsetof(tagBarField, pdfStats) == 96);
static_assert(offsetof(tagBarField, imagePath) == 100);
#endif
static_assert(offsetof(tagBarField, skew) == 4 && offsetof(tagBarField, zone) == 8);
static_assert(offsetof(tagBarField, code) == 16 && offsetof(tagBarField, name) == 18);
static_assert(offsetof(tagBarField, codabarStrip) == 82);

inline constexpr int BAR_MAX_RESULTS = 24;     // entries of a result list
inline constexpr int BAR_MAX_PIECES = 255;     // pieces of an entry
inline constexpr int BAR_RESULT_TEXT = 4096;   // bytes of an entry's text area

// One symbol read. Its text is split at "|" into pieces, stored one after
// another in the text area, each NUL-terminated; piece k (1 to 255) is
// pieces[k - 1] and points into the text area of the same entry. A piece
// that holds binary data has its byte count in pieceBytes[k - 1] (0 for
// text).
struct tagBarResultEntry {
    int32_t pieceCount;        // greater than 0: a symbol was read
    char* pieces[255];
    int32_t reserved1024;
    char text[4096];
    int32_t pieceBytes[255];
    int32_t reserved6144;
    int32_t rect[4];           // {left, top, right, bottom}
    uint8_t reserved6164[48];
    int32_t code;              // symbology code of the symbol
    uint8_t reserved6216[164];
};

struct tagBarResultList {
    int32_t count;             // entries in use, 0 to 24
    tagBarResultEntry entries[24];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(tagBarResultEntry) == 6380);
static_assert(offsetof(tagBarResultEntry, pieces) == 4 && offsetof(tagBarResultEntry, text) == 1028);
static_assert(offsetof(tagBarResultEntry, pieceBytes) == 5124 && offsetof(tagBarResultEntry, rect) == 6148);
static_assert(offsetof(tagBarResultEntry, code) == 6212);
static_assert(offsetof(tagBarResultList, entries) == 4);
#endif

// The caller's debug tree is made of the nodes of skarbo/skarbo.h; each
// module keeps its own in static storage.

// The caller's debug services. Colours are 0x00BBGGRR. The slots the
// library never calls are kept as placeholders.
struct SkarboServices {
    void (*log)(const char* format, ...);                                               // 0
    void* slot1;
    void (*drawRect)(const tagRect16* rect, int zero, uint32_t colour, int thickness, SkarboTreeNode* node); // 2
    void (*endRects)(SkarboTreeNode* node);                                             // 3
    void (*drawLine)(const tagPoint16* from, const tagPoint16* to, int zero, uint32_t colour, int thickness,
                     SkarboTreeNode* node);                                             // 4
    void (*endLines)(SkarboTreeNode* node);                                             // 5
    void* slots6to11[6];
    int (*askText)(const char* caption, char* buffer, int size);                        // 12: size 255
    void* slot13;
    int (*markedRect)(tagRect16* out);                                                  // 14: non-zero when marked
    void* slot15;
    void (*wait)(SkarboTreeNode* node);                                                 // 16
    void (*nodeActive)(SkarboTreeNode* node);                                           // 17
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(SkarboServices, drawRect) == 8 && offsetof(SkarboServices, askText) == 48);
static_assert(offsetof(SkarboServices, markedRect) == 56 && offsetof(SkarboServices, wait) == 64);
static_assert(offsetof(SkarboServices, nodeActive) == 68);
#endif
static_assert(offsetof(SkarboServices, nodeActive) == 17 * sizeof(void*));

// The entries of the outside recognizer, all nine required. The library
// calls the first five and the last; the other three it only resolves.
extern "C" {
using QuillanInitFn = int32_t (*)(void);                                   // "QuillanInit": negative on failure
using QuillanDoneFn = void (*)(void);                                      // "QuillanDone": before unloading
using QuillanImageOpenFn = int32_t (*)(const char* path, void** handle, int32_t flags); // negative on failure
using QuillanImageCloseFn = int32_t (*)(void* handle);
using QuillanReadFn = int32_t (*)(void* handle, tagQuillanReadParm* parm, tagBarResultList* list); // negative on failure
using QuillanDestroyFn = int32_t (*)(void);
using QuillanGetErrorMsgFn = const char* (*)(void);
using QuillanSetResolutionFactorFn = int32_t (*)(float factor);
using QuillanRegisterSkarboTreeFn = void (*)(SkarboTreeNode* parent, SkarboServices* services);
}

extern "C" {

// Reads the recognition parameters (struct.ini beside the library) and
// loads the outside recognizer when it is there. 1 on success; 0 with the
// last error BAR_ERR_PARAMETERS, BAR_ERR_ENTRY (the recognizer lacks an entry)
// or BAR_ERR_START (it failed to start); the recognizer is unloaded then.
TRELBIS_EXPORT int BAR_Init(void);

// Ends and unloads the outside recognizer. Always 0. One that was handed
// the caller's debug tree stays mapped (see BAR_RegisterSkarboTree).
TRELBIS_EXPORT int BAR_Done(void);

// Keeps a copy of the page and sets the resolution factor (dpi / 300) by
// which the recognizers scale their pixel constants; starts the page's
// recognition time. Always 1.
TRELBIS_EXPORT int BAR_PageStart(tagBarPage* page);

// Does nothing.
TRELBIS_EXPORT void BAR_PageFinish(void);

// Recognises one field: sets field->code from its name, reads the zone, and
// copies the first piece of text and the rectangle of the last symbol read
// into *result. 1 when the call ran through, also when nothing was found
// (the result is then left as it was); 0 on failure, with the last error
// set. `access` reads the page for the built-in road, which reads the line
// extractor's fragments of the page: the caller runs the extractor over the
// page first (TelvarPageStart, TelvarExtractLines), and a skew of
// BAR_SKEW_UNKNOWN is measured there (BAR_ERR_SKEW_UNKNOWN when it cannot be
// and nothing is read upright).
TRELBIS_EXPORT int BAR_RecogField(tagImageAccess* access, tagBarField* field, tagBarResult* result);

// Hooks the library's debug nodes, the root "Детали баркодов" with its child
// "Histogram" and each recognizer module's own, under `parent`, and passes
// both on to the outside recognizer when it is loaded. Called again under
// the same parent, it keeps the nodes where they are. Under another parent,
// or none, the root stays in the chain it was in, without children, and the
// new parent gets a root of its own, last among its children, under which
// the other nodes move; the outside recognizer's node does the same. The
// library never takes a node out of a tree it has left, which the caller
// may have freed by then, so every tree keeps its chains whole and each
// node hangs under one parent; registered under a parent again, the library
// takes up the root it left there. The nodes stay in the caller's tree after
// BAR_Done, and neither this library nor the outside recognizer is unmapped
// from then on, whoever unloads them: the caller may walk its tree, or free
// it, at any time.
TRELBIS_EXPORT void BAR_RegisterSkarboTree(SkarboTreeNode* parent, SkarboServices* services);

}
