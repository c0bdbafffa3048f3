/*
 * Wraps an image reader and gives out the negative of its picture. At 4 and 8 bits the palette is
 * complemented and the rows pass through; at 1 and 24 bits the rows themselves are inverted. Open
 * caches the source's description, which GetInfo and Read rely on until Close.
 */
#include "pixels.h"
#include "reader_rows.h"

#include <pexlo/ximxs_invertor.h>

bool XImxsInvertor::Open(int mode)
{
    open_ = source_.Open(mode);
    // A source that opens but cannot describe itself is closed again, so a failed Open leaves
    // nothing open.
    if (open_ && !source_.GetInfo(info_)) {
        source_.Close();
        open_ = false;
    }
    return open_;
}

bool XImxsInvertor::GetInfo(tagImxsInfo& info)
{
    if (!open_)
        return false;
    info = info_;
    if (info.bitsPerPixel == 4 || info.bitsPerPixel == 8)
        for (uint32_t i = 0; i < info.colorCount && i < 256; ++i)
            info.colors[i] = RGBQUAD{static_cast<BYTE>(~info.colors[i].rgbBlue), static_cast<BYTE>(~info.colors[i].rgbGreen),
                                     static_cast<BYTE>(~info.colors[i].rgbRed), 0};
    return true;
}

int32_t XImxsInvertor::Read(uint8_t* buffer, int32_t row, int32_t count)
{
    if (!open_)
        return 0;
    const int32_t rows = source_.Read(buffer, row, count);
    if (info_.bitsPerPixel == 1 || info_.bitsPerPixel == 24)
        for (int32_t i = 0; i < rows; ++i) {
            uint8_t* line = buffer + std::size_t{info_.rowBytes} * static_cast<std::size_t>(i);
            pexlo::InvertBytes(line, info_.rowBytes);
            // Inversion also turns zero padding into ones, so the padding is cleared afterwards.
            pexlo::ClearRowPadding(line, info_.width, info_.bitsPerPixel, info_.rowBytes);
        }
    return rows;
}

void XImxsInvertor::Close()
{
    if (open_)
        source_.Close();
    open_ = false;
}
