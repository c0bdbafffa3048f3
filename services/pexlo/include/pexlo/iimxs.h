#pragma once
// IImxs: the row reader through which image libraries hand a picture to one
// another without copying it whole. A caller starts row access, takes the
// description, reads rows and ends row access:
//
//     if (reader.Open(IMXS_READ)) {
//         tagImxsInfo info;
//         reader.GetInfo(info);
//         std::vector<uint8_t> row(info.rowBytes);
//         for (int32_t y = 0; y < info.height; ++y)
//             reader.Read(row.data(), y, 1);
//         reader.Close();
//     }
//
// Rows, whatever the reader:
// - row 0 is the top row of the picture;
// - packed pixels of the stated depth, left to right, padded with zero bytes
//   to rowBytes (a multiple of 4); 1 bit: the leftmost pixel is bit 0x80;
//   4 bits: the leftmost pixel is the high nibble; 24 bits: blue, green, red;
// - 1-bit rows: a 0 bit is the darker colour (black) and a 1 bit the
//   brighter one, whatever the order of the bitmap's own palette, so a
//   caller can take them as a grey image with 0 for black.

#include <win/types.h>

#include <cstdint>

inline constexpr int IMXS_READ = 0;

struct tagImxsInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;  // 1, 4, 8 or 24
    uint32_t rowBytes = 0;     // bytes of one row as Read delivers it
    uint16_t xDpi = 0;         // 0 when unknown
    uint16_t yDpi = 0;
    // 2, 16 or 256 entries for 1, 4, 8 bits (1 bit: the darker entry first,
    // matching the rows); 0 for 24 bits.
    uint32_t colorCount = 0;
    RGBQUAD colors[256] = {};
};

class IImxs {
public:
    // Starts row access; only IMXS_READ is known. False when there is no
    // picture to read or the mode is another.
    virtual bool Open(int mode) = 0;
    // The description of the picture; false outside row access.
    virtual bool GetInfo(tagImxsInfo& info) = 0;
    // Copies `count` rows from row `row` on into `buffer`, rowBytes each.
    // Returns the rows copied: fewer when the picture ends first, 0 outside
    // row access or for a row outside the picture.
    virtual int32_t Read(uint8_t* buffer, int32_t row, int32_t count) = 0;
    // Ends row access.
    virtual void Close() = 0;

protected:
    ~IImxs() = default;
};
