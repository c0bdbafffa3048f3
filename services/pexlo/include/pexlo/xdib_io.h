#pragma once
// XDibIO: image files in and out of an XDibAPI, through the imaging kit.
// A file's format is found from its content; a written file's format is
// the format number alone (the kit's numbers, imagekit/format.h), never
// the file name's extension. Paths may be written the Windows way: they go
// through the standard services' path normaliser. A written file replaces
// an old one only once it is whole (the kit writes beside it and renames).

#include <pexlo/xdib_api.h>
#include <pexlo_export.h>

#include <imagekit/error.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a bitmap read from a file remembers of it; handed back when the
// bitmap is written, so that format number 0 writes it as it came.
#pragma pack(push, 1)
struct tImageFileInfo {
    uint32_t format;        // the file's format number, subtype 0 (0: none)
    uint32_t encoding;      // the write format of the first page's coding (TIFF G4, BMP RLE ...)
    int32_t pageCount;
    int32_t page;           // the page read, 0 first
    int32_t width;
    int32_t height;
    uint16_t bitsPerPixel;  // of the bitmap made from it
    uint16_t reserved;      // 0
};
#pragma pack(pop)
static_assert(sizeof(tImageFileInfo) == 28);
static_assert(offsetof(tImageFileInfo, encoding) == 4 && offsetof(tImageFileInfo, pageCount) == 8);
static_assert(offsetof(tImageFileInfo, page) == 12 && offsetof(tImageFileInfo, width) == 16);
static_assert(offsetof(tImageFileInfo, height) == 20 && offsetof(tImageFileInfo, bitsPerPixel) == 24);

// Depths a format can write.
inline constexpr uint32_t PEXLO_DEPTH_1 = 0x1;
inline constexpr uint32_t PEXLO_DEPTH_4 = 0x2;
inline constexpr uint32_t PEXLO_DEPTH_8 = 0x4;
inline constexpr uint32_t PEXLO_DEPTH_24 = 0x8;
inline constexpr uint32_t PEXLO_DEPTH_ALL = 0xF;

// Format flags, the bits of the engine's format tables: 0x1 readable,
// 0x2 writable; the others are capabilities a file-dialog selector may ask
// for (0x200 bottom-up line order, 0x400 and 0x800 inverted 1- and 8-bit
// lines on writing).
inline constexpr uint32_t PEXLO_FD_READAVAIL = 0x1;
inline constexpr uint32_t PEXLO_FD_WRITEAVAIL = 0x2;

struct tSaveFormatInfo {
    uint32_t format;        // the number Write takes
    uint32_t depths;        // PEXLO_DEPTH_* the format stores
    uint32_t flags;
    const char* name;       // "TIFF Uncompressed"
    const char* patterns;   // "*.tif;*.raw"
    const char* extension;  // "tif", without the dot
};

struct tBriefFormatInfo {
    uint32_t format;        // the number reading reports (subtype 0)
    const char* name;
    const char* patterns;
    const char* extension;
};

class PEXLO_EXPORT XDibIO {
public:
    // The bitmap read into and written from; it must outlive this object.
    explicit XDibIO(XDibAPI& dib) : dib_(dib) {}

    // Reads page `page` (0 first) into the bitmap, which is replaced only on
    // success, and keeps the file's description.
    bool Read(const char* path, int page);

    // Writes the bitmap in format `format`; 0 means the encoding of the file
    // description set last (refused when there is none).
    bool Write(const char* path, uint32_t format);

    const tImageFileInfo& GetImageFileInfo() const { return info_; }
    void SetImageFileInfo(const tImageFileInfo& info) { info_ = info; }

    // Why the last Read or Write failed (ErrorCode::None after a success).
    const imagekit::Error& GetLastError() const { return error_; }

    // The formats this build writes, in a fixed order: entry `index` (0
    // first) and, in `count`, how many there are. False for an index
    // outside the list; `count` is set in any case.
    static bool GetWriteFormat(int32_t index, int32_t& count, tSaveFormatInfo& info);
    // The formats this build reads, likewise.
    static bool GetBriefFormat(int32_t index, int32_t& count, tBriefFormatInfo& info);

    // File-dialog filters: "name|patterns|" for each format whose flags hold
    // every bit of the selector (with 0x1 set and 0x2 cleared for reading,
    // the other way round for writing). The read filter starts with
    // "All Files|*.*|"; the write filter also gives the format numbers.
    static std::string GetReadFilter(uint16_t selector);
    static std::string GetWriteFilter(uint16_t selector, std::vector<uint32_t>& formats);

private:
    static bool WriteFormat(int32_t index, int32_t& count, tSaveFormatInfo& info);
    static bool BriefFormat(int32_t index, int32_t& count, tBriefFormatInfo& info);
    bool ReadFile(const char* path, int page);
    bool WriteFile(const char* path, uint32_t format);
    bool Fail(imagekit::Error error);

    XDibAPI& dib_;
    tImageFileInfo info_{};
    imagekit::Error error_;
};
