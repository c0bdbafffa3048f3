#pragma once
// The line pool: a block of pixel rows of 1, 4 or 8 bits, each row padded to
// a byte, an even byte count or a multiple of 4 bytes, allocated through the
// pool's own allocator or lent by the caller.

#include <cstdint>

#include "grulen/allocator.h"
#include "grulen/geometry/point.h"

// Image type flags: a producer's type, and its mask of supported types.
enum : int {
    IMG_NONE = 1,
    IMG_BW = 2,     // 1 bit per pixel
    IMG_4BIT = 4,
    IMG_6BIT = 8,
    IMG_GREY = 16,  // 8 bits per pixel
    IMG_24BIT = 32,
};

// The bits per pixel of a type flag; another value is reported and gives 0.
int ImgTypeBits(int type);

class ImgPool : public FAllocator {
public:
    ImgPool() = default;
    // An empty pool, then Create with the same arguments.
    ImgPool(IPoint* size, int bits, int align, void* external);
    ~ImgPool() override;
    ImgPool(const ImgPool&) = delete;
    ImgPool& operator=(const ImgPool&) = delete;

    // The block exists.
    virtual int IsReady() const;
    // size.y rows of size.x pixels of `bits` (1, 4 or 8); align 0 keeps the
    // row's bytes, 1 makes them even, 2 a multiple of 4. An external block is
    // used and not owned; else the block is allocated and owned. The pool
    // must be empty. Returns IsReady().
    virtual int Create(IPoint* size, int bits, int align, void* external);
    // Frees an owned block; the pool is empty again.
    virtual void Free();

    uint8_t* Block() const { return Start; }
    uint32_t BytesPerRow() const { return bytesPerRow_; }
    int32_t Rows() const { return rows_; }
    // Sets every byte of the block to 0.
    void Clear();
    int operator!() const { return !IsReady(); }

private:
    uint8_t* Start = nullptr;
    uint32_t bytesPerRow_ = 0;
    int32_t rows_ = 0;
    bool owned_ = false;
};
