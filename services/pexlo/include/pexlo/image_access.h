#pragma once
// Image access: a plain record of a picture's description and line-reading
// functions, for callers that hand pictures over through a C interface.
// XImageAccess reads such a record as an IImxs; XImxs2TImageAccess gives
// any IImxs out as such a record.

#include <pexlo/iimxs.h>
#include <pexlo_export.h>

#include <win/types.h>

#include <cstdint>
#include <vector>

struct tagImageAccess;

// Starts line access; 1 on success. May be NULL when nothing needs starting.
typedef int (*ImageAccessOpen)(tagImageAccess* self);
// Copies line `line` (0 is the top line) into `buffer`, which holds `size`
// bytes (at least bytesPerLine). 1 on success.
typedef int (*ImageAccessGetLine)(tagImageAccess* self, int32_t line, uint8_t* buffer, uint32_t size);
// Ends line access. May be NULL.
typedef void (*ImageAccessClose)(tagImageAccess* self);

struct tagImageAccess {
    uint32_t size;          // sizeof(tagImageAccess): refuses a record of another layout
    void* context;          // the provider's own
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;   // 1, 4, 8 or 24
    uint32_t bytesPerLine;  // bytes GetLine fills; at least the packed pixels of one line
    uint16_t xDpi;          // 0 when unknown
    uint16_t yDpi;
    // Palette for 1, 4 and 8 bits (at most 2, 16, 256 entries; missing ones
    // read as black); NULL and 0 for 24 bits. Lines are palette indices,
    // packed as IImxs rows are, but 1-bit lines follow this palette.
    uint32_t colorCount;
    const RGBQUAD* colors;
    ImageAccessOpen Open;
    ImageAccessGetLine GetLine;
    ImageAccessClose Close;
};

// An IImxs over a provider's record. The record is checked at Open: a depth
// other than 1, 4, 8, 24, a size outside the kit's limits, a line shorter
// than its pixels, a palette that is too long or missing, or a NULL GetLine
// refuses the access. The record must outlive the adapter.
class PEXLO_EXPORT XImageAccess final : public IImxs {
public:
    explicit XImageAccess(tagImageAccess* access);
    ~XImageAccess();
    XImageAccess(const XImageAccess&) = delete;
    XImageAccess& operator=(const XImageAccess&) = delete;

    bool Open(int mode) override;
    bool GetInfo(tagImxsInfo& info) override;
    int32_t Read(uint8_t* buffer, int32_t row, int32_t count) override;
    void Close() override;

private:
    bool DescribeRecord();

    tagImageAccess* access_;
    tagImxsInfo info_{};
    bool open_ = false;
    bool invertMono_ = false;
    std::vector<uint8_t> line_;
};

// A record that reads an IImxs: line access is the reader's row access, the
// description is taken when the record is made. Lines are the reader's rows
// (so 1-bit lines have 0 for black, with a palette that says so). The
// reader must outlive the adapter; the record lives as long as the adapter.
class PEXLO_EXPORT XImxs2TImageAccess final {
public:
    explicit XImxs2TImageAccess(IImxs& source);
    XImxs2TImageAccess(const XImxs2TImageAccess&) = delete;
    XImxs2TImageAccess& operator=(const XImxs2TImageAccess&) = delete;

    // NULL when the reader had no picture to describe.
    tagImageAccess* Access() { return valid_ ? &record_ : nullptr; }

private:
    static int OpenLines(tagImageAccess* self);
    static int GetLine(tagImageAccess* self, int32_t line, uint8_t* buffer, uint32_t size);
    static void CloseLines(tagImageAccess* self);

    IImxs& source_;
    tagImxsInfo info_{};
    tagImageAccess record_{};
    bool valid_ = false;
};
