// The PDF417 road of BAR_RecogField: the symbol located among the field's
// fragments, its module grid read from the page image, the codewords read
// from the grid and decoded.

#include "pdf417/pdf417_decode.h"
#include "pdf417/pdf417_grid.h"
#include "pdf417/pdf417_grid_codewords.h"
#include "pdf417/pdf417_locate.h"
#include "pdf417/pdf417_road.h"

#include <image/byte_rows.h>
#include <recognition/bar_decode_record.h>

#include <cstring>
#include <memory>

namespace {

// The work records the field points to while the road runs.
struct FieldWork {
    tagBarField* field;
    Pdf417WorkRecord work{};
    Pdf417Stats stats{};
    tagPdf417Area area{};
    explicit FieldWork(tagBarField* f) : field(f)
    {
        work.flags = f->flags;
        field->pdfWork = &work;
        field->pdfStats = &stats;
    }
    ~FieldWork()
    {
        uint8_t** rows = area.rows;
        FreeByteRows(area.area.bottom - area.area.top + 1, &rows);
        field->pdfWork = nullptr;
        field->pdfStats = nullptr;
    }
};

// Grid, codewords and decoding; false when any of them gives up.
bool ReadLocated(FieldWork& w, BarDecodeRecord* decode)
{
    std::memset(decode, 0, sizeof *decode);
    auto symbol = std::make_unique<Pdf417SymbolRecord>();
    std::memset(symbol.get(), 0, sizeof *symbol);
    symbol->work = &w.work;
    symbol->stats = &w.stats;
    w.area.grey = w.field->greyImage;
    w.area.blackWhite = w.field->bwImage;
    if (ReadModuleGrid(&w.area, symbol.get()) < 0 || ReadGridCodewords(symbol.get()) < 0)
        return false;
    return RecogPDF417(symbol.get(), decode);
}

} // namespace

int Pdf417Stage(tagBarField* field, BarFragment* fragments, int32_t count, BarPdf417Decoded* decoded)
{
    static BarDecodeRecord decode; // what `decoded` points into until the next call
    *decoded = BarPdf417Decoded{};
    FieldWork w(field);
    const int located = LocatePdf417(fragments, count, field, &w.area);
    if (located != 1)
        return located;
    std::memcpy(decoded->rect, &w.area.symbol, sizeof decoded->rect);
    if (!ReadLocated(w, &decode))
        return decode.refusal != 0 ? decode.refusal : 1;
    decoded->read = true;
    decoded->data = decode.szResult;
    decoded->byteCount = decode.binaryCount;
    return 1;
}
