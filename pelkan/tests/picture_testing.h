#pragma once
// Pictures for the conversion's tests: BMP files written here byte by byte
// (an independent writer, not the image manager's), loaded through the
// image manager as a printed form's pictures are.

#include <udrak/udrak.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pelkan_testing {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// A bottom-up BMP of 1, 8 or 24 bits. `pixel` gives a palette index (1 and
// 8 bits, `palette` listing the colours) or, for 24 bits, the colour packed
// as 0xRRGGBB; x and y count from the top left.
inline void writeBmp(const std::string& path, int width, int height, int bits, const std::vector<Rgb>& palette,
                     const std::function<uint32_t(int x, int y)>& pixel)
{
    const int rowBytes = (width * bits + 31) / 32 * 4;
    const uint32_t paletteBytes = static_cast<uint32_t>(palette.size() * 4);
    const uint32_t offset = 14 + 40 + paletteBytes;
    std::string bytes;
    auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes += "BM";
    put(offset + rowBytes * height, 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(bits, 2);
    put(0, 4);
    put(rowBytes * height, 4);
    put(11811, 4); // 300 dpi
    put(11811, 4);
    put(static_cast<uint32_t>(palette.size()), 4);
    put(0, 4);
    for (const Rgb& color : palette) {
        put(color.blue, 1);
        put(color.green, 1);
        put(color.red, 1);
        put(0, 1);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t value = pixel(x, y);
            if (bits == 1)
                row[x / 8] |= static_cast<uint8_t>((value & 1) << (7 - x % 8));
            else if (bits == 8)
                row[x] = static_cast<uint8_t>(value);
            else {
                row[3 * x] = static_cast<uint8_t>(value & 0xFF);
                row[3 * x + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
                row[3 * x + 2] = static_cast<uint8_t>((value >> 16) & 0xFF);
            }
        }
        bytes.append(row.begin(), row.end());
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The 256 greys from black to white.
inline std::vector<Rgb> greyPalette()
{
    std::vector<Rgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    return palette;
}

// An image of the image manager, loaded from a file; deleted with this.
class Picture {
public:
    explicit Picture(const std::string& path) : image_(UdrakNew())
    {
        if (UdrakLoadImage(image_, path.c_str()) != 1) {
            UdrakDelete(image_);
            image_ = nullptr;
        }
    }
    ~Picture() { UdrakDelete(image_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    UDRAK* get() const { return image_; }
    uint32_t token() const { return UdrakGetImageToken(image_); }

private:
    UDRAK* image_;
};

} // namespace pelkan_testing
