// The exported face of recognition: starting and ending the library,
// announcing pages, recognising one field, hooking into the debug tree.

#include <trelbis/recog.h>

#include "recognition/line_fragments.h"
#include "recognition/outside_recognizer.h"
#include "recognition/recog_params.h"
#include "recognition/recog_state.h"
#include "recognition/result_report.h"
#include "recognition/symbology.h"
#include "recognition/time_limit.h"
#include "records/bar_tree.h"
#include "support/bar_error_report.h"
#include "support/bar_fatal.h"

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <common/keep_mapped.h>
#include <telvar/telvar.h>

#include <memory>
#include <new>

namespace {

using namespace common::literals;

constexpr const char* kModule = "recog";
constexpr auto kRootTitle = "Детали баркодов"_cp1251;
constexpr const char* kHistogramTitle = "Histogram";

constexpr int kLineFragments = 0;          // the fragment kind the road reads
constexpr int kPdf417Failed = -1004;       // the decoder gave a negative byte count

SkarboServices* gServices = nullptr;
SkarboTreeNode gFirstRoot{};
BarTreePlaces gRoots(&gFirstRoot);
SkarboTreeNode gHistogram{};
BarPageAndField gCopy{};
float gResolutionFactor = 1.0f;

// How the built-in road ended.
enum class Road { Read, NothingToRead, Failed };

// The fragment array is the stage's allocation; it goes on every way out.
struct Fragments {
    BarFragment* array = nullptr;
    ~Fragments() { basloFree(array); }
};

// The page's clock runs only while a field is recognised.
struct FieldClock {
    FieldClock() { BarFieldClockStart(); }
    ~FieldClock() { BarFieldClockStop(); }
};

void NoRecognizer(int line)
{
    BarReportError(kModule, line, BAR_ERR_NO_RECOGNIZER, "BAR_RecogField", "no recognizer for the field", nullptr);
}

// The PDF417 road's failures that tell the caller why, rather than that
// the road failed.
bool OwnPdf417Code(int code)
{
    return code == BAR_ERR_CHARACTER || code == BAR_ERR_CHARSET || code == BAR_ERR_NO_TABLE;
}

// Steps 3 to 5 of PDF417: the decoded data goes into the first entry.
int Pdf417Road(const BarRecogStages& stages, tagBarField& field, BarFragment* fragments, int32_t count,
               tagBarResultList* list)
{
    BarPdf417Decoded decoded{};
    const int located = stages.pdf417(&field, fragments, count, &decoded);
    if (located != 1 || !decoded.read)
        return located;
    tagBarResultEntry& first = list->entries[0];
    if (decoded.byteCount < 0)
        return kPdf417Failed;
    first.code = BAR_PDF417;
    for (int i = 0; i < 4; ++i)
        first.rect[i] = decoded.rect[i];
    BarPutPdf417Decoded(decoded, &first);
    if (first.pieceCount > 0)
        list->count = 1;
    return 1;
}

// Aztec symbols are found among the boxes of every dark component, not
// among the bars.
Road AztecRoad(const BarRecogStages& stages, tagImageAccess* access, tagBarField& field, tagBarResultList* list)
{
    if (!stages.aztec) {
        NoRecognizer(__LINE__);
        return Road::Failed;
    }
    const int read = stages.aztec(access, &field, list);
    if (read < 0) {
        BarSetErrorCode(static_cast<int16_t>(read));
        return Road::Failed;
    }
    return read == 0 ? Road::NothingToRead : Road::Read;
}

// A skew left to the line extractor is measured over the bars of the page
// the caller ran it on, before any stage turns a fragment by it: turned by
// the unknown value itself, no fragment would lie where it is. A skew given
// counts as measured.
SkewMeasure ResolveFieldSkew(tagBarField& field)
{
    if (field.skew != kSkewUnknown)
        return SkewMeasure::Measured;
    const int dpi = gCopy.page.dpi;
    const FieldLineLengths lengths{MinLineLength(dpi, kMinBarLength), MinLineLength(dpi, kMinLyingLength)};
    const SkewMeasure measure = ResolveUnknownSkew(&field, lengths, TelvarGetFragCount(0), TelvarGetFragCount(1));
    if (measure == SkewMeasure::NoMemory)
        BarReportCode(kModule, __LINE__, BAR_ERR_MEMORY);
    gCopy.field.skew = field.skew;
    return measure;
}

bool AnySymbolRead(const tagBarResultList& list)
{
    for (int32_t i = 0; i < list.count && i < BAR_MAX_RESULTS; ++i)
        if (list.entries[i].pieceCount > 0)
            return true;
    return false;
}

Road StagesRoad(tagImageAccess* access, tagBarField& field, tagBarResultList* list)
{
    const BarRecogStages& stages = BarActiveStages();
    if (field.code == BAR_AZTEC)
        return AztecRoad(stages, access, field, list);
    if (!stages.fragments) {
        NoRecognizer(__LINE__);
        return Road::Failed;
    }
    Fragments fragments;
    const int32_t count = stages.fragments(&field, kLineFragments, &fragments.array);
    if (count <= 0)
        return Road::NothingToRead;
    if (field.code == BAR_PDF417) {
        if (!stages.pdf417) {
            NoRecognizer(__LINE__);
            return Road::Failed;
        }
        if (const int read = Pdf417Road(stages, field, fragments.array, count, list); read < 0) {
            BarSetErrorCode(OwnPdf417Code(read) ? read : BAR_ERR_ENTRY);
            return Road::Failed;
        }
        return Road::Read;
    }
    if (!stages.driver) {
        NoRecognizer(__LINE__);
        return Road::Failed;
    }
    const int driven = stages.driver(access, fragments.array, count, &field, &gCopy, list);
    if (driven < 0) {
        BarSetErrorCode(driven);
        return Road::Failed;
    }
    return Road::Read;
}

// A field whose skew the extractor could not measure is read upright; when
// that reads nothing, the symbol may be there turned, and the field fails
// rather than report an empty zone.
Road BuiltInRoad(tagImageAccess* access, tagBarField& field, tagBarResultList* list)
{
    const SkewMeasure skew = ResolveFieldSkew(field);
    if (skew == SkewMeasure::NoMemory)
        return Road::Failed;
    const Road road = StagesRoad(access, field, list);
    if (skew == SkewMeasure::NoneMeasured && road != Road::Failed && !AnySymbolRead(*list)) {
        BarReportError(kModule, __LINE__, BAR_ERR_SKEW_UNKNOWN, "BAR_RecogField",
                       "the line extractor measured no skew and nothing was read upright",
                       gServices ? gServices->log : nullptr);
        return Road::Failed;
    }
    return road;
}

int RecogField(tagImageAccess* access, tagBarField& field, tagBarResult& result)
{
    field.code = BarSymbologyCode(field.name, sizeof field.name);
    gCopy.field = field;
    std::unique_ptr<tagBarResultList> list(new (std::nothrow) tagBarResultList());
    if (!list) {
        BarReportCode(kModule, __LINE__, BAR_ERR_MEMORY);
        return 0;
    }
    const FieldClock clock;
    if (BarOutsideLoaded()) {
        const int32_t read = BarTimeLimitReached() ? BAR_ERR_TIME_LIMIT : BarOutsideRead(field, list.get());
        if (read < 0) {
            BarSetErrorCode(read);
            return 0;
        }
    } else {
        const Road road = BarTimeLimitReached() ? Road::Failed : BuiltInRoad(access, field, list.get());
        if (BarFieldOutOfTime()) {
            BarSetErrorCode(BAR_ERR_TIME_LIMIT);
            return 0;
        }
        if (road == Road::NothingToRead)
            return 1;
        if (road == Road::Failed)
            return 0;
    }
    BarReportResults(*list, field, &result, gServices, gRoots.InUse());
    return 1;
}

} // namespace

float BarResolutionFactor() { return gResolutionFactor; }

void BarSetResolutionFactor(float factor) { gResolutionFactor = factor; }

BarPageAndField& BarPageAndFieldCopy() { return gCopy; }

SkarboServices* BarRecogServices() { return gServices; }

SkarboTreeNode* BarRecogRoot() { return gRoots.InUse(); }

SkarboTreeNode* BarHistogramNode() { return &gHistogram; }

int BAR_Init(void)
{
    if (init_par(nullptr, 0) != 1) {
        BarSetErrorCode(BAR_ERR_PARAMETERS);
        return 0;
    }
    const int loaded = BarOutsideLoad();
    if (loaded < 0) {
        BarSetErrorCode(loaded);
        return 0;
    }
    return 1;
}

int BAR_Done(void)
{
    BarOutsideUnload();
    return 0;
}

int BAR_PageStart(tagBarPage* page)
{
    if (page) {
        gCopy.page = *page;
        gResolutionFactor = static_cast<float>(page->dpi / 300.0);
    }
    BarPageClockStart(BarParams().pageTimeLimitMs);
    return 1;
}

void BAR_PageFinish(void) {}

int BAR_RecogField(tagImageAccess* access, tagBarField* field, tagBarResult* result)
{
    if (!field || !result) {
        BarReportCode(kModule, __LINE__, BAR_ERR_ENTRY);
        return 0;
    }
    // A fatal stop of any recognizer ends this field, not the host.
    return BarRunGuarded([&] { return RecogField(access, *field, *result); }, 0);
}

void BAR_RegisterSkarboTree(SkarboTreeNode* parent, SkarboServices* services)
{
    // The nodes are this library's statics: a client that loaded it by name
    // and unloads it must not leave its tree pointing into nothing.
    if (parent || services)
        common::keepModuleMapped(&gFirstRoot);
    gServices = services;
    SkarboTreeNode* root = gRoots.Under(parent, kRootTitle.c_str());
    BarTreeAddNode(&gHistogram, kHistogramTitle, root);
    const BarTreeModule* modules = BarTreeModules();
    for (int i = 0; i < kBarTreeModules; ++i)
        modules[i](root, services);
    BarOutsideRegisterTree(parent, services);
}
