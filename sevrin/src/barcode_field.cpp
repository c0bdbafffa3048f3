#include "barcode_field.h"

#include "barcode_data_file.h"
#include "barcode_text.h"
#include "field_lookup.h"
#include "print_state.h"

#include <baslo/baslo.h>
#include <gdi/dib_view.h>
#include <trelbis/bar_prn.h>
#include <win/global_memory.h>
#include <win/muldiv.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace sevrin {

namespace {

// A module of 6/300 inch, about half a millimetre, on every device.
constexpr int32_t kModuleDots = 6;
constexpr int32_t kModuleDotsPerInch = 300;

// The encoder's bitmap, released when painted or not.
class EncodedDib {
public:
    explicit EncodedDib(DibInfo* dib) : dib_(dib) {}
    ~EncodedDib()
    {
        if (dib_ == nullptr)
            return;
        HGLOBAL block = GlobalHandle(dib_);
        GlobalUnlock(block);
        GlobalFree(block);
    }
    EncodedDib(const EncodedDib&) = delete;
    EncodedDib& operator=(const EncodedDib&) = delete;

    std::optional<gdi::DibView> view() const
    {
        if (dib_ == nullptr)
            return std::nullopt;
        return gdi::DescribePackedDib(dib_, GlobalSize(GlobalHandle(dib_)));
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(dib_); }

private:
    DibInfo* dib_;
};

HPALETTE PaletteOf(const gdi::DibView& dib)
{
    if (dib.colorCount == 0)
        return nullptr;
    std::vector<std::byte> storage(sizeof(LOGPALETTE) + dib.colorCount * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(dib.colorCount);
    for (uint32_t i = 0; i < dib.colorCount; ++i) {
        // Entries are blue, green, red: three bytes after the core header, four after the others.
        const uint8_t* color = dib.colors + i * (dib.coreColors ? 3 : 4);
        palette->palPalEntry[i] = {color[2], color[1], color[0], 0};
    }
    return CreatePalette(palette);
}

void PaintDib(CDC& dc, const EncodedDib& dib, int32_t left, int32_t top)
{
    const std::optional<gdi::DibView> view = dib.view();
    if (!view)
        return;
    HPALETTE palette = PaletteOf(*view);
    if (palette == nullptr)
        return;
    HPALETTE previousPalette = dc.SelectPalette(palette, TRUE);
    const int previousMode = dc.SetStretchBltMode(COLORONCOLOR);
    const auto width = static_cast<DWORD>(view->width);
    const auto height = static_cast<DWORD>(view->height);
    dc.SetDIBitsToDevice(left, top, width, height, 0, 0, 0, height, view->bits, dib.info(), DIB_RGB_COLORS);
    dc.SetStretchBltMode(previousMode);
    dc.SelectPalette(previousPalette, TRUE);
    DeleteObject(palette);
}

// The encoder prepares itself once per process, before its first barcode.
void InitEncoderOnce()
{
    static int barcodesBuilt = 0;
    if (barcodesBuilt++ == 0)
        pdf417_init_arrays();
}

} // namespace

void LookupEveryFieldValue(const PaintContext& c)
{
    ForEachAtom<const tagKorvatMark>(c.model, c.form, FT_MARK, false, [&](const tagKorvatMark& mark) {
        LookupFieldValue(c.values, AtomCaption(mark.head), AtomId(mark.head));
    });
    ForEachAtom<const tagKorvatText>(c.model, c.form, FT_TEXT, false,
                                     [&](const tagKorvatText& field) { TextFieldValue(c.values, field); });
}

bool FillBarcodeCoderParm(CDC& dc, std::string_view dataPath, tagPdf417CoderParm* parm)
{
    std::memset(parm, 0, sizeof *parm);
    if (dataPath.size() >= sizeof parm->dataPath)
        return false;
    std::memcpy(parm->dataPath, dataPath.data(), dataPath.size());
    const int32_t dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int32_t dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    const int32_t module = MulDiv(kModuleDots, dpiX, kModuleDotsPerInch);
    parm->columns = PDF417_COLUMNS;
    parm->rows = PDF417_ROWS;
    parm->securityLevel = PDF417_SECURITY_LEVEL;
    parm->moduleWidth = module;
    parm->moduleHeight = module;
    parm->xDpi = dpiX;
    parm->yDpi = dpiY;
    parm->reserved284 = 0;
    parm->reserved288 = 0;
    parm->reserved292 = 1;
    return true;
}

void PaintBarcodeField(const PaintContext& c, const tagKorvatText& field)
{
    const std::string_view text = StoreBarcodeText(c.values);
    InitEncoderOnce();
    const tagRect16 edges = field.head.rect;
    const RECT rect = c.map.atomRect(edges);

    // Without its data the encoder would print some other barcode as if it
    // were this one, so a barcode whose data cannot be handed over is left out.
    const BarcodeDataFile data(text);
    tagPdf417CoderParm parm;
    if (data.path().empty() || !FillBarcodeCoderParm(c.dc, data.path(), &parm)) {
        const std::string why = data.path().empty() ? data.error() : "path too long: " + data.path();
        basloConsole("barcode field %.*s not printed: its data cannot be written (%s)",
                     static_cast<int>(AtomId(field.head).size()), AtomId(field.head).data(), why.c_str());
        State().barcodeMissing = true;
        return;
    }
    DibInfo* bitmap = nullptr;
    const int built = BAR_PRN_BuildPdf417_DIB(&parm, &bitmap);
    const EncodedDib dib(built != 0 ? bitmap : nullptr);
    if (built != 0)
        PaintDib(c.dc, dib, rect.left, rect.top);
    else
        State().barcodeMissing = true;
}

} // namespace sevrin
