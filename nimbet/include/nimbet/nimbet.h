#pragma once
// The image-file library: raster image files read and written through the
// imaging kit, their lines passed to and from the caller with the image
// transfer handshake (grulen/image_transfer.h). Besides opening, reading and
// writing files it lists the formats it reads and writes, builds the
// file-dialog filter texts of those lists, and keeps a last error.
//
// One thread: the filter texts, the format-number list, the last error and
// the transfer-buffer size are process-wide.

#include <cstddef>
#include <cstdint>

#include "grulen/image_transfer.h"
#include "nimbet_export.h"

// A format record of the library's two tables, as stored (little-endian).
// The format number a caller passes around is the record's first 32-bit
// word: kit format number + subtype * 65536.
#pragma pack(push, 1)
struct tagNimbetFormat {
    uint16_t kitFormat; // the imaging kit's number of the file format
    uint16_t subtype;   // compression variant
    char patterns[32];  // file name patterns, ";"-separated
    char name[32];
    uint32_t flags;     // FD_* bits
    uint32_t reserved;  // 0
};
#pragma pack(pop)
static_assert(sizeof(tagNimbetFormat) == 76);
static_assert(offsetof(tagNimbetFormat, subtype) == 2);
static_assert(offsetof(tagNimbetFormat, patterns) == 4);
static_assert(offsetof(tagNimbetFormat, name) == 36);
static_assert(offsetof(tagNimbetFormat, flags) == 68);
static_assert(offsetof(tagNimbetFormat, reserved) == 72);

// Format flags. A filter's selector can require any of them.
enum : uint32_t {
    FD_READAVAIL = 0x1,   // the format can be read
    FD_WRITEAVAIL = 0x2,  // the format can be written
    FD_BOTTOMUP = 0x200,  // lines travel last line first
    FD_INVERT1 = 0x400,   // 1-bit lines of polarity 0 are inverted on writing
    FD_INVERT8 = 0x800,   // 8-bit lines are inverted on writing
};

// Conversion flags of tagImgInfo::convFlags. A file offers
// CONV_OFFERED for 4-, 8- and 24-bit pages; writing, it reads what the
// producer allows it to change of the offered description.
enum : uint32_t {
    CONV_LINEORDER_DROP = 0x1,      // lines offered last first may travel first first
    CONV_LINEORDER_TAKE = 0x2,      // lines offered first first may travel last first
    CONV_OFFERED = 0x2200,
    CONV_PLANES_TO_SAMPLES = 0x2000, // planes may become samples of one pixel
    CONV_PAD_DWORD = 0x40000,       // lines may be padded to double words
};

// Modes of nimbetOpenFile.
enum : int {
    NIMBET_READ = 0,
    NIMBET_WRITE = 1,
};

// Which table nimbetGetAvailFormats gives.
enum : int {
    NIMBET_READ_FORMATS = 0,
    NIMBET_WRITE_FORMATS = 1,
};

// The library's own failure code beside the shared ones of
// grulen/error_codes.h: the other side of a transfer stopped or refused it,
// or a file was opened in a mode the library refuses.
inline constexpr int16_t NIMBET_ER_REFUSED = -17;

// An open image file.
struct NimbetFile;

extern "C" {

// Opens path for reading (mode NIMBET_READ: *format receives the file's
// format number and *pageCount its number of pages; either pointer may be
// NULL) or for writing (mode NIMBET_WRITE: *format is the format to write, 0
// or NULL meaning the one the file name's extension names). Opening for
// writing touches no file: the file is replaced only when a write succeeds.
// NULL on failure, with the last error set.
NIMBET_EXPORT NimbetFile* nimbetOpenFile(const char* path, int mode, uint32_t* format, int16_t* pageCount);

// Closes and deletes the file (NULL allowed); 1.
NIMBET_EXPORT int nimbetCloseFile(NimbetFile* file);

// Reads page `page` (1 is the first; 0 is taken as the first too) into the
// consumer given by methods: the file offers the page, the consumer bids, the
// file confirms and hands over the lines. 1, or 0 with the last error set.
NIMBET_EXPORT int nimbetReadImage(NimbetFile* file, tagImgImport* methods, int page);

// Writes the image of the producer given by methods: the producer offers, the
// file bids what the format stores, the producer confirms and hands over the
// lines. 1, or 0 with the last error set; a failure is also reported on the
// console, and any file at the path is left as it was.
NIMBET_EXPORT int nimbetWriteImage(NimbetFile* file, tagImgImport* methods);

// The table of readable (NIMBET_READ_FORMATS) or writable
// (NIMBET_WRITE_FORMATS) formats and its number of records. Another `which`
// is reported and gives NULL and 0. 1/0.
NIMBET_EXPORT int nimbetGetAvailFormats(int which, const tagNimbetFormat** table, int16_t* count);

// The file-dialog filter of the readable formats that have every flag of the
// selector (FD_READAVAIL is always required, FD_WRITEAVAIL never): name and
// patterns of each, every piece followed by "|". *text points into a static
// text valid until the next call of either filter function. Returns the
// number of formats listed.
NIMBET_EXPORT int nimbetGetWinFormatsRd(const char** text, uint16_t selector);

// The same for the writable formats (FD_WRITEAVAIL always required,
// FD_READAVAIL never); *formats receives a static array of the listed
// formats' numbers, in order. Returns the number of formats listed.
NIMBET_EXPORT int nimbetGetWinFormatsWr(const char** text, const uint32_t** formats, uint16_t selector);

// The most recent failure code; nothing clears it.
NIMBET_EXPORT int16_t nimbetGetErrCode(void);

// The library has no message texts: writes an empty text into buffer and
// returns it.
NIMBET_EXPORT char* nimbetGetErrorMessage(char* buffer);

// The size of the transfer buffer of files opened from now on (0: none, every
// line is handed over on its own); returns it.
NIMBET_EXPORT uint32_t nimbetSetBufferSize(uint32_t size);
NIMBET_EXPORT uint32_t nimbetGetBufferSize(void);

}
