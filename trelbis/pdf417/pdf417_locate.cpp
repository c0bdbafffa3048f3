// The first stage of PDF417 reading: the look-up table, the clustering of
// the field's bar fragments, the signatures and the symbol's byte map.

#include "pdf417/pdf417_debug.h"
#include "pdf417/pdf417_locate.h"
#include "pdf417/pdf417_scan.h"
#include "pdf417/pdf417_table_places.h"

#include <cluster/clust_engine.h>
#include <cluster/frag_cluster.h>
#include <image/byte_rows.h>
#include <image/dib_reader.h>
#include <recognition/line_fragments.h>
#include <recognition/recog_params.h>
#include <recognition/recog_state.h>
#include <records/bar_tree.h>
#include <support/bar_error_report.h>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace common::literals;

namespace {

constexpr const char* kModule = "pdf417";
constexpr int32_t kSumCapacity = 8096;
constexpr auto kNoTable = "Не найдена таблица PDF417: "_cp1251;

void ConsoleLine(int line) { basloConsole("*** File %s, line %d", kModule, line); }

int Scaled(double pixels) { return int(std::lround(pixels * BarResolutionFactor())); }

// Until the table is loaded every call looks for it and rereads the
// parameters. 1 go on; BAR_ERR_NO_TABLE when no place holds the table, each
// place named on the console and the report under the caller's name; -6 bad
// parameters.
int PrepareTable(const char* routine)
{
    if (Pdf417LookTableLoaded())
        return 1;
    if (!LoadPdf417TableFromPlaces()) {
        for (const std::string& place : Pdf417TablePlaces())
            basloConsole("%s%s", kNoTable.c_str(), place.c_str());
        BarReportError(kModule, __LINE__, BAR_ERR_NO_TABLE, routine, "no pattern table LookTbl0.417", Pdf417ErrorLog());
        return BAR_ERR_NO_TABLE;
    }
    if (init_par(nullptr, 0) != 1) {
        BarSetErrorCode(BAR_ERR_PARAMETERS);
        return BAR_ERR_PARAMETERS;
    }
    return 1;
}

// The detailed output needs a rectangle marked around the field's zone.
void AskDetailedDebug(const tagBarField* field)
{
    SkarboServices* services = BarRecogServices();
    if (BarTreeSkip(services, BarRecogRoot()))
        return;
    tagRect16 r{};
    const tagRect16& z = field->zone;
    const bool marked = services->markedRect && services->markedRect(&r);
    Pdf417DebugState().detailed = marked && r.right > 0 && r.left < z.left && r.right > z.right && r.top < z.top &&
                                  r.bottom > z.bottom;
}

bool Detailed() { return Pdf417DebugState().detailed && !Pdf417DebugSkip(); }

void DrawDetailed(const char* caption, const tagRect16& rect, uint32_t colour, int thickness)
{
    if (!Detailed())
        return;
    Pdf417Debug& d = Pdf417DebugState();
    Pdf417NodeLog("%s", caption);
    if (d.services->drawRect)
        d.services->drawRect(&rect, 0, colour, thickness, &d.node);
}

// Why the symbol's area was not read into its byte map and trimmed to the
// symbol, by the last error code callers know it by.
enum AreaFailure : int16_t {
    kAreaEmpty = 10,      // a search area without a pixel
    kPageUnreadable = 10, // a page whose rows cannot be turned top-down
    kAreaUnread = 10,     // a byte map that could not be read
    kAreaTooWide = 20,    // more columns than the sums have room for
    kAreaTooHigh = 30,    // more rows than the sums have room for
    kNoSideGaps = 40,     // no light column on one side of the symbol
};

int Fail(int line, AreaFailure failure)
{
    ConsoleLine(line);
    BarSetErrorCode(failure);
    return 0;
}

// Reads the search area of the black-and-white page into the byte map and
// trims it to the symbol. 1, or 0 with the last error set.
int ReadSymbolArea(tagBarField* field, tagPdf417Area* area)
{
    const tagRect16 search = area->area;
    const int32_t width = search.right - search.left + 1, height = search.bottom - search.top + 1;
    DrawDetailed("BARCODE AREA", search, 255, 1);
    area->skew = Pdf417ReadingSkew(search.right - search.left, field->skew);
    if (width < 1 || height < 1)
        return Fail(__LINE__, kAreaEmpty);
    if (!FlipDibRows(field->bwImage))
        return Fail(__LINE__, kPageUnreadable);
    // The record keeps the turn that makes the bars upright; the byte rows
    // take the zone's own skew and turn by minus it.
    int read = 0;
    uint8_t** map = nullptr; // the packed record's own field is not aligned
    {
        DibImxsReader object(field->bwImage, false);
        auto* access = const_cast<tagImageAccess*>(BindImageReader(&object));
        read = ExtractRectFromBitBmpToByteBmp(access, {search.left, search.top}, {search.right, search.bottom}, width,
                                              height, &map, int16_t(-area->skew));
        BindImageReader(nullptr);
    }
    area->rows = map;
    if (!read)
        return Fail(__LINE__, kAreaUnread);
    std::vector<int32_t> columns(kSumCapacity), rows(kSumCapacity);
    if (!ProjectByteMap(area->rows, width, height, 1, columns.data(), kSumCapacity))
        return Fail(__LINE__, kAreaTooWide);
    if (!ProjectByteMap(area->rows, width, height, 0, rows.data(), kSumCapacity))
        return Fail(__LINE__, kAreaTooHigh);
    tagRect16 trims{};
    if (!FindPdf417ExactArea(columns.data(), rows.data(), width, height, &trims))
        return Fail(__LINE__, kNoSideGaps);
    if (area->compact)
        trims.right = 0;
    area->trims = trims;
    return 1;
}

void FillArea(const Pdf417Signatures& s, tagPdf417Area* area)
{
    area->compact = s.compact;
    const int16_t top = std::min(s.left.top, s.right.top), bottom = std::max(s.left.bottom, s.right.bottom);
    area->area = {s.left.right, int16_t(top - 10), int16_t(s.right.left + (s.compact ? 0 : 10)), int16_t(bottom + 10)};
    area->symbol = {s.left.left, top, s.right.right, bottom};
    const double smaller = s.compact ? s.leftModule : std::min(s.leftModule, s.rightModule);
    area->lowModule = int32_t(std::lround(90 * smaller));
    area->highModule = int32_t(std::lround(110 * std::max(s.leftModule, s.rightModule)));
}

// Clusters the fragments and looks for the signatures; the clustering's
// code, with *confirmed telling whether the symbol was found.
int ClusterAndFind(BarFragment* fragments, int32_t count, int32_t gap, Pdf417Signatures* s,
                   bool* confirmed)
{
    const int minimumGap = Scaled(15);
    BarFragLinkLimits() = FragLinkLimits{Scaled(5), Scaled(5), gap > minimumGap ? gap : minimumGap, 0.5, 10.0};
    ClustData data{};
    int code = CreateClustData(fragments, count, &data);
    if (code != 0) {
        BarSetErrorCode(int16_t(code));
        return code;
    }
    int32_t last = -1;
    auto* free = reinterpret_cast<ClustNode*>(data.pool.freeList);
    code = clust_as(data.items, -data.last, reinterpret_cast<void**>(data.fragments), 0, 30, 100, data.bounds,
                    data.last, &last, &free, data.heads, nullptr, 7);
    if (code == 0) {
        const int32_t clusters = last + 1;
        if (Detailed())
            Pdf417NodeLog("nClu=%d", clusters);
        std::vector<BarFragment*> work(32);
        *confirmed = FindPdf417Signatures(clusters, data.heads, work.data(), s);
    }
    FreeClustData(&data);
    return code;
}

} // namespace

void ResetPdf417Locator() { UnloadPdf417LookTable(); }

void RegisterPdf417Node(SkarboTreeNode* root, SkarboServices* services)
{
    Pdf417Debug& d = Pdf417DebugState();
    d.services = services;
    BarTreeAddNode(&d.node, "PDF417", root);
}

int LocatePdf417(BarFragment* fragments, int32_t count, tagBarField* field, tagPdf417Area* area)
{
    *area = tagPdf417Area{};
    const int ready = PrepareTable(__func__);
    if (ready != 1)
        return ready;
    AskDetailedDebug(field);
    int32_t gap = 0;
    if (!PDF417_EstThrGapX(fragments, count, &gap))
        return 0;
    Pdf417Signatures s{};
    bool confirmed = false;
    const int code = ClusterAndFind(fragments, count, gap, &s, &confirmed);
    if (code != 0)
        return code;
    if (!confirmed) {
        const auto* work = static_cast<const Pdf417WorkRecord*>(field->pdfWork);
        if ((field->flags & 1) && (!work || work->retry == 0)) {
            area->symbol = field->zone;
            return 1;
        }
        return 0;
    }
    if (Detailed())
        Pdf417NodeLog("################PDF417 signature is confirmed");
    UpdateSkewFromSignatures(&s, fragments, count, field);
    FillArea(s, area);
    if (!ReadSymbolArea(field, area))
        return 0;
    if (auto* stats = static_cast<Pdf417Stats*>(field->pdfStats)) {
        stats->compact = s.compact;
        stats->moduleWidth = int32_t(std::lround((s.leftModule + s.rightModule) / 2));
    }
    const tagRect16 search = area->area, trims = area->trims;
    DrawDetailed("BARCODE exact area",
                 {int16_t(search.left + trims.left), int16_t(search.top + trims.top),
                  int16_t(search.right - trims.right), int16_t(search.bottom - trims.bottom)},
                 65280, 1);
    return 1;
}
