#include <trelbis/bar_prn.h>

#include <pdf417/pdf417.h>
#include <win/global_memory.h>

int BAR_PRN_BuildPdf417_DIB(void* parameters, DibInfo** out)
{
    BITMAPINFOHEADER* dib = nullptr;
    // Only an exact 1 is success: the encoder's other results are failures.
    const int result = Pdf417_Coder(static_cast<const tagPdf417CoderParm*>(parameters), &dib);
    if (out)
        *out = result == 1 ? reinterpret_cast<DibInfo*>(dib) : nullptr;
    else if (dib) { // nobody to hand the bitmap to
        HGLOBAL block = GlobalHandle(dib);
        GlobalUnlock(block);
        GlobalFree(block);
    }
    return result == 1 ? 1 : 0;
}
