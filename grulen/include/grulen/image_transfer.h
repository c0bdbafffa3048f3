#pragma once
// The image transfer handshake: a producer and a consumer of an image that
// know nothing of each other agree on the image's description by passing one
// negotiation record back and forth (offer, bid, confirm), then the image
// flows through a buffer in pieces until the producer runs dry or the
// consumer stops. Each side is a record of plain C callbacks without a
// context argument; each side keeps its own state.

#include <cstddef>
#include <cstdint>

#include "grulen_export.h"
#include "win/types.h"

// The steps of the negotiation, kept in tagImgInfo::step.
enum : int16_t {
    CS_OFFER = 1,   // set by the producer: the description it offers
    CS_BID = 2,     // set by the consumer: what it accepts
    CS_CONFIRM = 3, // set by the producer: the agreed description
};

// tagImgInfo::version always holds this; a record without it is refused.
inline constexpr uint8_t IMGINFO_VERSION = 16;

// tagImgInfo::alignment: lines are padded to whole bytes, words or double words.
enum : uint8_t {
    ALIGN_BYTE = 1,
    ALIGN_WORD = 2,
    ALIGN_DWORD = 3,
};

// The negotiation record. The fields before `status` belong to the producers
// and consumers; the handshake itself touches only `step` and reads `status`.
// It never leaves the process, so the table pointer keeps its natural size
// (52 bytes with 4-byte pointers, 56 with 8-byte ones).
struct tagImgInfo {
    uint16_t height;        // lines
    uint16_t width;         // pixels
    uint16_t bytesPerLine;  // padded as `alignment` says
    uint16_t reserved6;
    uint16_t xResolution;   // dots per inch
    uint16_t yResolution;
    uint8_t polarity;       // 1 when the higher pixel value is the brighter
    uint8_t version;        // IMGINFO_VERSION
    uint16_t reserved14;
    uint16_t reserved16;
    uint8_t samples;        // samples per pixel
    uint8_t bitsPerSample;
    uint8_t planes;
    uint8_t lineOrder;      // 1: the last line comes first
    uint16_t colors;        // entries of colorTable, 0 for none
    RGBQUAD* colorTable;
    uint8_t alignment;      // ALIGN_BYTE, ALIGN_WORD or ALIGN_DWORD
    uint8_t reserved[15];
    int16_t status;         // what ImageTransfer returns when a side refuses
    int16_t step;           // 0, CS_OFFER, CS_BID or CS_CONFIRM
    uint32_t convFlags;     // the conversions a side allows
};
static_assert(offsetof(tagImgInfo, height) == 0);
static_assert(offsetof(tagImgInfo, width) == 2);
static_assert(offsetof(tagImgInfo, bytesPerLine) == 4);
static_assert(offsetof(tagImgInfo, xResolution) == 8);
static_assert(offsetof(tagImgInfo, yResolution) == 10);
static_assert(offsetof(tagImgInfo, polarity) == 12);
static_assert(offsetof(tagImgInfo, version) == 13);
static_assert(offsetof(tagImgInfo, samples) == 18);
static_assert(offsetof(tagImgInfo, bitsPerSample) == 19);
static_assert(offsetof(tagImgInfo, planes) == 20);
static_assert(offsetof(tagImgInfo, lineOrder) == 21);
static_assert(offsetof(tagImgInfo, colors) == 22);
static_assert(offsetof(tagImgInfo, colorTable) == 24);
// Past the table pointer every field moves by the pointer's growth over 4 bytes.
inline constexpr std::size_t IMGINFO_POINTER_GROWTH = sizeof(void*) - 4;
static_assert(offsetof(tagImgInfo, alignment) == 28 + IMGINFO_POINTER_GROWTH);
static_assert(offsetof(tagImgInfo, status) == 44 + IMGINFO_POINTER_GROWTH);
static_assert(offsetof(tagImgInfo, step) == 46 + IMGINFO_POINTER_GROWTH);
static_assert(offsetof(tagImgInfo, convFlags) == 48 + IMGINFO_POINTER_GROWTH);
static_assert(sizeof(tagImgInfo) == 52 + IMGINFO_POINTER_GROWTH);

// One side of a transfer.
struct tagImgImport {
    // Reads and fills the negotiation record; 0 refuses.
    int (*negotiate)(tagImgInfo* info);
    // The producer fills buffer and returns how many bytes it put there; the
    // consumer takes length bytes and returns how many it accepted. 0 means
    // the end, a negative value is an error code.
    int32_t (*transfer)(void* buffer, int32_t length);
    // Not used by the handshake.
    void (*spare)();
    // Ends the side's part of the transfer.
    void (*close)();
};

// Negotiates between source and sink, then copies the image through a buffer
// of bufferSize bytes. A null sink reads the source to its end and drops the
// data. Every side that took part is closed (the sink before the source once
// the copy has begun).
//
// Returns 0 when the source ended normally and every piece was taken whole;
// otherwise the first value that ended the copy: a negative code from a
// transfer callback, the record's status when a side refused (ER_MISMATCH
// when that status is not a negative code), ER_WRITE when the sink took only
// part of a piece, ER_NOMEMORY when the buffer could not be had, ER_WRONGCALL
// for a side without its callbacks.
GRULEN_EXPORT short ImageTransfer(tagImgImport* source, tagImgImport* sink, int32_t bufferSize);
