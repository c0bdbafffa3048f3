#pragma once
// A packed bitmap (DibInfo) read line by line, as the PDF417 road reads the
// page: the header accessors, which understand both the 40-byte info header
// and the 12-byte core header, the holder that measures a bitmap, and the
// reader objects.

#include <cstdint>

struct DibInfo;

// Header accessors of a packed bitmap: a header size of 40 is the info
// header, anything else the core header.
int32_t DibHdrWidth(const void* dib);
// Negative for a top-down info header; a core header is always bottom-up.
int32_t DibHdrHeight(const void* dib);
// The colours-used field when set (info header), else by bit count: 1 -> 2,
// 4 -> 16, 8 -> 256, any other -> 0.
int32_t DibHdrColors(const void* dib);
// Colours x 4 (info header) or x 3 (core header).
int32_t DibHdrPaletteBytes(const void* dib);
const uint8_t* DibHdrBits(const void* dib);

// An array of int32 values from the run-time allocator. count is -1 while
// nothing is allocated; the array is valid when it holds values and a
// positive count, or nothing and count 0.
struct IntArray {
    int32_t* values = nullptr;
    int32_t count = -1;

    IntArray() = default;
    ~IntArray() { Release(); }
    IntArray(const IntArray&) = delete;
    IntArray& operator=(const IntArray&) = delete;

    bool IsValid() const { return (values && count > 0) || (!values && count == 0); }
    // Releases the old values; n < 1 leaves the array empty (valid only for
    // n = 0). Whether the n values could be allocated.
    bool Resize(int32_t n);
    // values[i] = v for 0 <= i < count of a valid array; else the console
    // line and false.
    bool Set(int32_t i, int32_t v);
    bool CopyFrom(const IntArray& from);
    void Release();
};

// One bitmap, measured.
class DibHolder {
public:
    explicit DibHolder(const DibInfo* dib = nullptr) : dib_(dib) {}
    const DibInfo* Dib() const { return dib_; }
    bool IsCore() const;
    int32_t Width() const;
    int32_t Height() const; // rows, whatever the order
    bool TopDown() const;
    // Pixels per metre / 39.37 + 0.5, truncated; 300 for a core header or
    // none given; -1 without a bitmap.
    int32_t DpiX() const;
    int32_t DpiY() const;
    int32_t BytesPerLine() const;
    // Line i in storage order.
    const uint8_t* Line(int32_t i) const;
    int32_t Compression() const; // 0 for a core header
    int32_t Planes() const;
    int32_t BitCount() const;
    // The palette as int32 values: blue, green, red in the low three bytes.
    bool Palette(IntArray& out) const;

private:
    const DibInfo* dib_;
};

// What a reader tells of its image.
struct ImxsInfo {
    int32_t height = 0;
    int32_t width = 0;
    int32_t bytesPerLine = 0;
    int16_t reserved1 = 0;
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    uint8_t invert = 0; // 255: lines must be inverted to get a set bit black
    int32_t planes = 0;
    int32_t bitCount = 0;
    int16_t reserved2 = 0;
    int16_t reserved3 = 0;

    void Reset() { *this = ImxsInfo{}; }
};

// Last errors of a reader.
inline constexpr int16_t kImxsFailed = -1;
inline constexpr int16_t kImxsUnsupported = -16; // compressed, or planes other than 1
inline constexpr int16_t kImxsBadRead = -20;

// A reader of an image's lines: open, then reads, then close.
class ImxsReader {
public:
    virtual ~ImxsReader() = default;
    // 1 and the info copied into `receiver` (when given), or 0.
    virtual int Open(ImxsInfo* receiver) = 0;
    // Whole lines in storage order, as many as `bytes` holds; the bytes.
    virtual int Read(uint8_t* buffer, int32_t bytes) = 0;
    // Lines first .. first + count - 1 counted from the top; their number.
    virtual int ReadLines(uint8_t* buffer, int32_t first, int32_t count) = 0;
    virtual int Close() = 0;

    int16_t LastError() const { return lastError_; }
    const ImxsInfo& Info() const { return info_; }
    const IntArray& Palette() const { return palette_; }
    bool IsOpen() const { return open_; }

protected:
    int16_t lastError_ = 0;
    ImxsInfo info_;
    IntArray palette_;
    int32_t line_ = 0;
    bool open_ = false;
};

// Reads a DibInfo held in a global memory block. The reader frees the
// bitmap with its block when it is destroyed, unless told otherwise.
class DibImxsReader : public ImxsReader {
public:
    explicit DibImxsReader(DibInfo* dib) : DibImxsReader(dib, dib != nullptr) {}
    DibImxsReader(DibInfo* dib, bool freeDib) : holder_(dib), freeDib_(freeDib) {}
    ~DibImxsReader() override;
    DibImxsReader(const DibImxsReader&) = delete;
    DibImxsReader& operator=(const DibImxsReader&) = delete;

    void SetFreeDib(bool freeDib) { freeDib_ = freeDib; }

    // Refuses a reader open already or without a bitmap (-1), a compressed
    // info header or planes other than 1 (-16), and a bitmap whose block
    // does not hold its lines (-1).
    int Open(ImxsInfo* receiver) override;
    // -20 when not open, without a buffer, or with room for less than a line.
    int Read(uint8_t* buffer, int32_t bytes) override;
    // -20 when not open, without a buffer, or for lines outside the image.
    int ReadLines(uint8_t* buffer, int32_t first, int32_t count) override;
    int Close() override;

private:
    int Fail(int line, int16_t code);

    DibHolder holder_;
    bool freeDib_;
};
