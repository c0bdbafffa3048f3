/*
 * Holds the table of recognition stages in use and the ordered list of debug-tree modules, and
 * turns decoded PDF417 data into a result entry.
 */
#include "recognition/recog_stages.h"

#include "aztec/aztec_recog.h"
#include "linear/linear_driver.h"
#include "linear/linear_readers.h"
#include "pdf417/pdf417_locate.h"
#include "pdf417/pdf417_road.h"
#include "recognition/line_fragments.h"
#include "records/result_entry.h"

#include <cstring>
#include <string_view>

namespace {

// The library's own stages, in use unless a test sets others.
constexpr BarRecogStages kLibraryStages{BarFieldFragmentStage, Pdf417Stage, ClustLnsFrag, BarAztecStage};

constexpr BarTreeModule kModules[kBarTreeModules] = {
    CodabarTreeModule,
    Code39TreeModule,
    Code128TreeModule,
    CodeNewTreeModule,
    EanTreeModule,
    I2of5TreeModule,
    Ind2of5TreeModule,
    RegisterPdf417Node, // PDF417
    RegisterAztecNodes, // Aztec
};

const BarRecogStages* gStages = &kLibraryStages;

} // namespace

const BarRecogStages& BarActiveStages() { return *gStages; }

// Keeps the pointer, not a copy, so the caller's struct must outlive its use. The switch is a
// plain global write without locking.
void BarSetRecogStages(const BarRecogStages* stages) { gStages = stages ? stages : &kLibraryStages; }

const BarTreeModule* BarTreeModules() { return kModules; }

void BarPutPdf417Decoded(const BarPdf417Decoded& decoded, tagBarResultEntry* entry)
{
    // A positive count gives the length itself, so "ab", a zero byte and "cd" with count 5 stay
    // whole. Otherwise strlen finds the end, and data must be zero-terminated.
    const bool binary = decoded.byteCount > 0;
    const size_t length = binary ? size_t(decoded.byteCount) : std::strlen(decoded.data);
    PutSymbolText(BAR_PDF417, std::string_view(decoded.data, length), binary ? SymbolData::Binary : SymbolData::Text,
                  entry);
}
