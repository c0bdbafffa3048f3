#include "gdi/objects.h"

#include <algorithm>
#include <cstring>

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || bitsPerPixel > 32)
        return nullptr;
    BITMAP bitmap{};
    bitmap.bmWidth = width;
    bitmap.bmHeight = height;
    bitmap.bmWidthBytes = LONG((int64_t(width) * bitsPerPixel + 15) / 16 * 2);
    bitmap.bmPlanes = WORD(planes);
    bitmap.bmBitsPixel = WORD(bitsPerPixel);
    bitmap.bmBits = const_cast<void*>(bits);
    return CreateBitmapIndirect(&bitmap);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD byteCount, const void* bits)
{
    if (!gdi::IsLiveObject(bitmap, GdiKind::Bitmap) || bitmap->stock || !bits)
        return 0;
    const size_t count = std::min<size_t>(byteCount, bitmap->bits.size());
    std::memcpy(bitmap->bits.data(), bits, count);
    return LONG(count);
}
