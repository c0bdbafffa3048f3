/*
 * Holds one bitmap and moves whole rows in and out of it, also acting as a reader of its own
 * pixels. Operations that replace the picture build the new one aside and swap it in at the end,
 * so a failure leaves the old one as it was. Rows are numbered from the top, and those of a 1-bit
 * bitmap pass through SetBlock and Read with 0 as the darker colour, whatever the order of the
 * stored palette. GetInfo and Read work only after a successful Open, and swapping in another
 * picture ends the reading.
 */
#include "no_throw.h"
#include "pixels.h"
#include "reader_rows.h"

#include <pexlo/xdib.h>

#include <algorithm>
#include <cstring>
#include <vector>

XDib::~XDib() = default;

bool XDib::Release()
{
    api_.Release();
    reading_ = false;
    return true;
}

bool XDib::Attach(HGLOBAL dib) { return api_.Set(dib); }

// The caller becomes the owner of the block, and this bitmap is empty afterwards.
HGLOBAL XDib::Export()
{
    reading_ = false;
    return api_.Get();
}

bool XDib::_Copy(const XDib& source)
{
    // Copying a bitmap onto itself succeeds without work if it is loaded; an empty source fails
    // and leaves the target unchanged.
    if (!source.IsLoaded() || &source == this)
        return source.IsLoaded();
    XDib built;
    if (!built.Create(source.api_.GetShape(), source.api_.GetColors()))
        return false;
    // Width, height and depth are equal, so the row lengths are too, and all rows can go over in
    // one copy.
    std::memcpy(built.api_.GetBits(), source.api_.GetBits(),
                std::size_t{source.api_.GetByteWidth()} * static_cast<std::size_t>(source.api_.GetHeight()));
    return Replace(built);
}

bool XDib::Create(const pexlo::DibShape& shape, std::span<const RGBQUAD> palette)
{
    XDibAPI built;
    if (!built.Set(pexlo::CreateDib(shape, palette)))
        return false;
    // After the swap `built` holds the old block and frees it on leaving. `palette` may therefore
    // point into this bitmap, since it has been used by then.
    api_.Swap(built);
    reading_ = false;
    return true;
}

namespace {

// Row access of a reader, ended however the reading ends.
class RowAccess {
public:
    explicit RowAccess(IImxs& reader) : reader_(reader), open_(reader.Open(IMXS_READ)) {}
    ~RowAccess()
    {
        // Only a reader that was opened here is closed here.
        if (open_)
            reader_.Close();
    }
    RowAccess(const RowAccess&) = delete;
    RowAccess& operator=(const RowAccess&) = delete;
    bool open() const { return open_; }

private:
    IImxs& reader_;
    bool open_;
};

} // namespace

bool XDib::Load(IImxs& source)
{
    return pexlo::NoThrow(false, [&] {
        XDib built;
        {
            // This inner scope closes the reader before the swap below, so a source that reads
            // from this very bitmap is finished with the block before it goes.
            const RowAccess access(source);
            tagImxsInfo info;
            // The order matters: the description is valid only after a successful GetInfo, and the
            // colour count must be checked before the span is made from it.
            if (!access.open() || !source.GetInfo(info) || info.colorCount > 256 ||
                !built.Create({info.width, info.height, info.bitsPerPixel, info.xDpi, info.yDpi},
                              std::span<const RGBQUAD>(info.colors, info.colorCount)) ||
                info.rowBytes < pexlo::PackedBytes(info.width, info.bitsPerPixel))
                return false;
            std::vector<uint8_t> row(info.rowBytes);
            // The two row lengths may differ in padding. Both hold at least the packed pixels, so
            // the shorter one loses no picture data.
            const std::size_t bytes = std::min<std::size_t>(info.rowBytes, built.api_.GetByteWidth());
            for (int32_t y = 0; y < info.height; ++y) {
                // One missing row fails the whole load; the partly filled bitmap is dropped and
                // the present one stays.
                if (source.Read(row.data(), y, 1) != 1)
                    return false;
                std::memcpy(built.api_.GetLine(y), row.data(), bytes);
            }
        }
        return Replace(built);
    });
}

// Puts a bitmap built aside in place of this one, which `built` then frees.
bool XDib::Replace(XDib& built)
{
    api_.Swap(built.api_);
    reading_ = false;
    return true;
}

// Expects `count` rows from the top down, each as long as a row of this bitmap with its padding.
// The range is checked as a whole before the first row is written.
bool XDib::SetBlock(const uint8_t* rows, int32_t firstRow, int32_t count)
{
    const int32_t height = api_.GetHeight();
    // Written as a subtraction because firstRow + count could overflow. With a height of 100 and
    // 20 rows, the last valid start is 80.
    if (!rows || !IsLoaded() || firstRow < 0 || count < 1 || firstRow > height - count)
        return false;
    const uint32_t rowBytes = api_.GetByteWidth();
    // Incoming rows have 0 as the darker colour; a palette with the brighter colour first needs
    // them flipped back, the reverse of what Read does.
    const bool invert = pexlo::MonoPaletteInverted(api_.GetColors());
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* line = api_.GetLine(firstRow + i);
        std::memcpy(line, rows + std::size_t{rowBytes} * static_cast<std::size_t>(i), rowBytes);
        if (invert)
            pexlo::InvertBytes(line, rowBytes);
    }
    return true;
}

bool XDib::Open(int mode)
{
    // Any other mode, or an empty bitmap, also ends a reading that was in progress.
    reading_ = mode == IMXS_READ && IsLoaded();
    return reading_;
}

bool XDib::GetInfo(tagImxsInfo& info)
{
    if (!reading_)
        return false;
    info = tagImxsInfo{};
    info.width = api_.GetWidth();
    info.height = api_.GetHeight();
    info.bitsPerPixel = api_.GetBitsPerPixel();
    info.rowBytes = api_.GetByteWidth();
    info.xDpi = api_.GetXResolution();
    info.yDpi = api_.GetYResolution();
    const auto colors = api_.GetColors();
    info.colorCount = static_cast<uint32_t>(colors.size());
    std::copy(colors.begin(), colors.end(), info.colors);
    // Swapped only in the copy handed out, to match the inverted rows of Read; the bitmap's own
    // palette stays as it is.
    if (pexlo::MonoPaletteInverted(colors))
        std::swap(info.colors[0], info.colors[1]);
    return true;
}

int32_t XDib::Read(uint8_t* buffer, int32_t row, int32_t count)
{
    const int32_t height = api_.GetHeight();
    if (!reading_ || !buffer || row < 0 || row >= height || count < 1)
        return 0;
    // Asking past the end is cut short: with a height of 100, 10 rows from row 95 give 5.
    const int32_t rows = std::min(count, height - row);
    const uint32_t rowBytes = api_.GetByteWidth();
    const int32_t width = api_.GetWidth();
    const int32_t bits = api_.GetBitsPerPixel();
    const bool invert = pexlo::MonoPaletteInverted(api_.GetColors());
    for (int32_t i = 0; i < rows; ++i) {
        uint8_t* out = buffer + std::size_t{rowBytes} * static_cast<std::size_t>(i);
        std::memcpy(out, api_.GetLine(row + i), rowBytes);
        if (invert)
            pexlo::InvertBytes(out, rowBytes);
        // Comes after the inversion, which would otherwise leave ones in the padding.
        pexlo::ClearRowPadding(out, width, bits, rowBytes);
    }
    return rows;
}

void XDib::Close() { reading_ = false; }
