#include "pdf417/pdf417.h"

#include "dib.h"
#include "global_block.h"
#include "payload.h"
#include "report.h"
#include "request.h"
#include "symbol.h"

#include <exception>
#include <string>

namespace pdf417 {

namespace {

// Every step either hands on its result or says why it stopped.
BITMAPINFOHEADER* Encode(const tagPdf417CoderParm& parm, std::string* why)
{
    const std::optional<Request> request = ReadRequest(parm, why);
    if (!request)
        return nullptr;
    const std::optional<std::vector<uint8_t>> payload = ReadPayload(request->dataPath, why);
    if (!payload)
        return nullptr;
    const std::optional<ModuleMatrix> matrix = EncodeSymbol(*payload, request->shape, why);
    if (!matrix)
        return nullptr;
    const std::optional<DibGeometry> geometry = MeasureDib(*matrix, request->module, why);
    if (!geometry)
        return nullptr;
    uint8_t* block = AllocateLockedBlock(geometry->blockBytes);
    if (!block) {
        *why = "no memory for a bitmap of " + std::to_string(geometry->blockBytes) + " bytes";
        return nullptr;
    }
    PaintDib(*matrix, *request, *geometry, block);
    return reinterpret_cast<BITMAPINFOHEADER*>(block);
}

} // namespace

} // namespace pdf417

extern "C" {

// zint's tables are static data: there is nothing to prepare.
void pdf417_init_arrays(void) {}

int Pdf417_Coder(const tagPdf417CoderParm* parm, BITMAPINFOHEADER** dib)
{
    if (dib)
        *dib = nullptr;
    if (!parm || !dib) {
        pdf417::ReportFailure("called without a record or without a place for the bitmap");
        return 0;
    }
    try {
        std::string why;
        *dib = pdf417::Encode(*parm, &why);
        if (!*dib) {
            pdf417::ReportFailure(why);
            return 0;
        }
        return 1;
    } catch (const std::exception& e) {
        pdf417::ReportFailure(e.what());
    } catch (...) {
        pdf417::ReportFailure("unexpected failure");
    }
    return 0;
}

} // extern "C"
