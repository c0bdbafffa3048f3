#include "img_draw.h"

#include "grulen/assert_report.h"
#include "grulen/gdi_draw.h"
#include "quorra/quorra.h"

namespace {

// A block is converted in one piece while its rows stay within this many
// bytes; larger ones are halved by rows.
constexpr int64_t kBlockBytes = 0x7FFF;

int failed()
{
    GRULEN_REPORT("0");
    return 0;
}

int32_t widthOf(const IRect& r)
{
    return r.right - r.left + 1;
}

int32_t heightOf(const IRect& r)
{
    return r.bottom - r.top + 1;
}

// The upper half of r's rows, and the rest.
IRect upperHalf(const IRect& r)
{
    return IRect(r.left, r.top, r.right, short((r.top + r.bottom) >> 1));
}

IRect lowerHalf(const IRect& r)
{
    return IRect(r.left, short(((r.top + r.bottom) >> 1) + 1), r.right, r.bottom);
}

// The header of a bitmap of the pool's rows and its 16-bit palette indices.
template <int Entries>
struct PalIndexedInfo {
    BITMAPINFOHEADER header{};
    WORD indices[Entries]{};

    PalIndexedInfo(const IPoint& size, WORD bits)
    {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = size.x;
        header.biHeight = size.y;
        header.biPlanes = 1;
        header.biBitCount = bits;
        header.biCompression = BI_RGB;
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

} // namespace

ImgPoolHolder::ImgPoolHolder(ImgProducer* producer, IPoint* size, int bits, int align, void* external)
    : pool_(producer ? producer->CreatePool(size, bits, align, external) : nullptr), producer_(producer)
{
}

ImgPoolHolder::~ImgPoolHolder()
{
    if (pool_ && producer_)
        producer_->ReleasePool();
}

void DeviceCaps::Query(HDC dc)
{
    if (!dc)
        return;
    const int raster = dc->GetDeviceCaps(RASTERCAPS);
    paletteSize = raster & RC_PALETTE ? dc->GetDeviceCaps(SIZEPALETTE) : 0;
    diBitmaps = (raster & RC_DI_BITMAP) != 0;
    stretchDib = (raster & RC_STRETCHDIB) != 0;
    planes = dc->GetDeviceCaps(PLANES);
    bitsPerPixel = dc->GetDeviceCaps(BITSPIXEL);
    valid = 1;
}

int WImgDraw::FillBackground(const tagRect16& outer, const tagRect16& hole)
{
    if (!target_)
        return failed();
    WBrush white(0xFFFFFF);
    if (!white)
        return 0;
    // The fill names its brush; selecting it too keeps the context's brush
    // the one painted with, as far as the context allows.
    WSelectObject selected(target_, static_cast<HBRUSH>(white));
    wFillRectExcept(target_, WRect(outer), WRect(hole), white);
    return 1;
}

int WImgDraw::Draw(const IRect& dst, const IRect& src, ImgProducer* p)
{
    if (!target_ || !p || !*p)
        return failed();
    if (dst.isEmpty() || src.isEmpty() || depth == 1)
        return 1;
    WCompatibleDC memory(target_);
    if (!memory)
        return failed();
    WSelectedPalette targetPalette(palette_, target_, 0);
    if (palette_ && !targetPalette)
        return failed();
    target_->RealizePalette();
    WSelectedPalette memoryPalette(palette_, memory, 0);
    if (palette_ && !memoryPalette)
        return failed();
    memory.GetHDC()->RealizePalette();
    return DrawBlock(memory, dst, src, p) ? 1 : 0;
}

int WImgDraw::DrawBlock(HDC mem, const IRect& dst, const IRect& src, ImgProducer* p)
{
    IPoint size(short(widthOf(src)), short(heightOf(src)));
    const int type = p->Type();
    const int bits = ImgTypeBits(type);
    const int64_t estimate = (int64_t(size.x + 3) >> 2 << 2) * size.y * bits >> 3;
    // A single row cannot be halved: it is drawn whole.
    if (estimate > kBlockBytes && size.y > 1)
        return DrawBlock(mem, upperHalf(dst), upperHalf(src), p) && DrawBlock(mem, lowerHalf(dst), lowerHalf(src), p);
    // Halving a destination of fewer rows than blocks leaves some parts no row.
    if (dst.isEmpty())
        return 1;

    // Rows for SetBitmapBits are padded to an even count of bytes, rows of
    // device-independent bitmaps to a multiple of 4.
    const int align = type == IMG_BW && !p->BottomUp() ? 1 : 2;
    ImgPoolHolder holder(p, &size, bits, align, nullptr);
    if (!holder)
        return failed();
    IRect wanted = src;
    if (!p->Produce(holder.Pool(), &wanted))
        return failed();

    WCreateDDBitmap mono(size, 1, 1, nullptr);
    if (!mono)
        return failed();
    WCompatibleBitmap colour(target_, size);
    if (!colour)
        return failed();
    const HBITMAP bitmap = type == IMG_BW ? HBITMAP(mono) : HBITMAP(colour);
    if (!FillBitmap(mem, bitmap, &size, holder.Pool(), p))
        return failed();
    WSelectObject selected(mem, bitmap);
    if (!selected)
        return failed();

    IRect r = dst;
    const POINT origin = target_->GetViewportOrg();
    r -= origin;
    if (type == IMG_BW) {
        rop = positive ? SRCCOPY : NOTSRCCOPY;
        target_->SetStretchBltMode(WHITEONBLACK);
    }
    return target_->StretchBlt(r.left, r.top, widthOf(r), heightOf(r), mem, 0, 0, size.x, size.y, rop) ? 1 : 0;
}

int WImgDraw::FillBitmap(HDC mem, HBITMAP bmp, IPoint* size, ImgPool* pool, ImgProducer* p)
{
    switch (p->Type()) {
    case IMG_BW: return FillBitmapBW(mem, bmp, size, pool, p);
    case IMG_GREY: return FillBitmapGrey(mem, bmp, size, pool, p);
    default: return failed();
    }
}

int WImgDraw::FillBitmapGrey(HDC mem, HBITMAP bmp, IPoint* size, ImgPool* pool, ImgProducer* p)
{
    if (depth == 8)
        return FillBitmapGrey8(mem, bmp, size, pool, p);
    return failed();
}

int WImgDraw::FillBitmapBW(HDC, HBITMAP bmp, IPoint* size, ImgPool* pool, ImgProducer* p)
{
    PalIndexedInfo<2> info(*size, 1);
    info.indices[0] = p->Inverted() ? 1 : 0;
    info.indices[1] = p->Inverted() ? 0 : 1;
    if (p->BottomUp())
        return target_->SetDIBits(bmp, 0, UINT(size->y), pool->Block(), info.info(), DIB_PAL_COLORS) != 0;
    const DWORD bytes = DWORD((((size->x + 7) >> 3) + 1) >> 1 << 1) * DWORD(size->y);
    return SetBitmapBits(bmp, bytes, pool->Block()) != 0;
}

int WImgDraw::FillBitmapGrey8(HDC, HBITMAP bmp, IPoint* size, ImgPool* pool, ImgProducer* p)
{
    PalIndexedInfo<256> info(*size, 8);
    for (int i = 0; i < 256; ++i)
        info.indices[i] = WORD(p->Inverted() ? (255 - i) >> 2 : i >> 2);
    if (!p->BottomUp())
        return failed();
    return target_->SetDIBits(bmp, 0, UINT(size->y), pool->Block(), info.info(), DIB_PAL_COLORS) == size->y;
}
