// Sevrin_PrintFormEx: printing widened by page files and pack records.

#include "barcode_text.h"
#include "pack_step.h"
#include "page_files.h"
#include "sevrin/sevrin.h"

using namespace sevrin;

namespace {

// A print with the block's flags; 0 stands for one form on a new page.
int Print(CDC* dc, int type, const PrintExParams& params)
{
    return Sevrin_PrintForm(dc, type, params.flags != 0 ? params.flags : 0x101);
}

} // namespace

extern "C" int Sevrin_PrintFormEx(CDC* dc, int type, PrintExParams params)
{
    const int mode = params.mode;
    if (mode == PRNEX_PRINT || mode == (PRNEX_PRINT | PRNEX_PACK)) {
        ClearBarcodeText();
        const int result = Print(dc, type, params);
        if (mode == PRNEX_PRINT || result < 0)
            return result;
        const int recorded = RecordInPack(type, params);
        return recorded < 0 ? recorded : result;
    }
    bool failed = false;
    if (mode & (PRNEX_PDF | PRNEX_HTML))
        failed = WritePageFiles(type, params) < 0;
    if (mode & PRNEX_PRINT)
        failed = Print(dc, type, params) < 0 || failed;
    return failed ? -1 : 1;
}
