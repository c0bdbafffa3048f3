// A grey image from the row reader of another image library.

#include <memory>
#include <new>
#include <vector>

#include "fotrex/image_methods.h"
#include "pexlo/iimxs.h"

namespace {

uint8_t greyOf(const RGBQUAD& c)
{
    // Luma weights in 8-bit fixed point; they sum to 256, so greys stay put.
    return uint8_t((77u * c.rgbRed + 150u * c.rgbGreen + 29u * c.rgbBlue + 128u) >> 8);
}

// One row of the reader's pixels as grey levels.
void greyRow(const tagImxsInfo& info, const uint8_t* in, uint8_t* out)
{
    for (int32_t x = 0; x < info.width; ++x) {
        switch (info.bitsPerPixel) {
        case 4: {
            const uint32_t index = x % 2 == 0 ? in[x / 2] >> 4 : in[x / 2] & 0x0F;
            out[x] = index < info.colorCount ? greyOf(info.colors[index]) : 0;
            break;
        }
        case 8:
            out[x] = in[x] < info.colorCount ? greyOf(info.colors[in[x]]) : 0;
            break;
        default: { // 24 bits: blue, green, red
            const RGBQUAD c{in[3 * x], in[3 * x + 1], in[3 * x + 2], 0};
            out[x] = greyOf(c);
            break;
        }
        }
    }
}

bool readPicture(IImxs& source, const tagImxsInfo& info, fotrex::GreyRaster& raster)
{
    const int bits = info.bitsPerPixel == 1 ? 1 : 8;
    if (info.width < 1 || info.height < 1 || info.width > fotrex::kMaxSide || info.height > fotrex::kMaxSide ||
        info.rowBytes < fotrex::PackedRowBytes(info.width, info.bitsPerPixel) ||
        (info.bitsPerPixel != 1 && info.bitsPerPixel != 4 && info.bitsPerPixel != 8 && info.bitsPerPixel != 24))
        return false;
    if (!raster.Allocate(info.width, info.height, bits))
        return false;
    std::vector<uint8_t> row(info.rowBytes);
    for (int32_t y = 0; y < info.height; ++y) {
        if (source.Read(row.data(), y, 1) != 1)
            return false;
        // 1-bit rows already have 0 for black, as a grey image's bits do.
        if (bits == 1)
            fotrex::CopyPixels(row.data(), 0, raster.Row(y), 0, info.width, 1);
        else
            greyRow(info, row.data(), raster.Row(y));
    }
    raster.xDpi = info.xDpi;
    raster.yDpi = info.yDpi;
    return true;
}

} // namespace

TGrey2xx* Imxs2Gr(IImxs* source)
{
    if (!source || !source->Open(IMXS_READ))
        return nullptr;
    try {
        auto info = std::make_unique<tagImxsInfo>();
        fotrex::GreyRaster raster;
        const bool read = source->GetInfo(*info) && readPicture(*source, *info, raster);
        source->Close();
        if (!read)
            return nullptr;
        auto image = std::make_unique<TGrey2xx>();
        image->Adopt(std::move(raster));
        return image.release();
    } catch (const std::bad_alloc&) {
        source->Close();
        return nullptr;
    }
}
