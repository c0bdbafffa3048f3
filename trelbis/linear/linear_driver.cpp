/*
 * Clusters a field's bar fragments and tries to read each large enough cluster as a symbol,
 * storing the texts in the result list. For one cluster, ReadCluster fixes skew, lines and box,
 * decodes the bars' own widths, decodes again after expanding the cluster, and finally falls back
 * to raster profiles of the page zone. The first attempt that reads or refuses a symbol ends the
 * sequence. The Driver object carries the decode record through all of this, while ClusterWork
 * holds the buffers of a single cluster.
 */
#include "linear/linear_driver.h"

#include "cluster/clust_engine.h"
#include "image/byte_rows.h"
#include "linear/bar_cluster.h"
#include "linear/bar_raster.h"
#include "linear/linear_debug.h"
#include "linear/raster_profile.h"
#include "recognition/recog_state.h"
#include "recognition/time_limit.h"
#include "records/result_entry.h"

#include <baslo/baslo.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr const char* kFailureFormat = "\n%s(#%d) Lib=%s func=%s #=%d code=%d ERR=%s %d";
constexpr int32_t kLeastBars = 9;
constexpr int16_t kZoneMargin = 20;
// Upper bound for the zone's page coordinates, which keeps them within int16_t.
constexpr int16_t kCoordinateMost = 32000;
// The widths of one measurement: a profile gives at most one element a
// column.
constexpr int32_t kWidthCapacity = 2 * kBarProfileEntries;
constexpr int kHistScale = 4;
constexpr int kBoxMargin = 10;
// Clusters of 6 to 8 bars are shown to the debugging host but not read.
constexpr int32_t kShownLeast = 6;

// One failure of the driver: where, which step, and its code.
struct Failure {
    int line;
    int step;
    int code;
    const char* message;
};

int Report(const Failure& f)
{
    // The code is handed back so that a caller can report and return in one statement.
    if (SkarboServices* draw = LinearDrawServices(); draw && draw->log)
        draw->log(kFailureFormat, "slophist", f.line, "BAR", "ClustLnsFrag", f.step, f.code, f.message, 0);
    else
        basloConsole(kFailureFormat, "slophist", f.line, "BAR", "ClustLnsFrag", f.step, f.code, f.message, 0);
    return f.code;
}

// The raster attempts of one cluster, in order, each with its failure.
constexpr Failure kRowsFailed{2060, 80, -15000, "ExtractRectFromBitBmpToByteBmp failed"};
constexpr Failure kRasterFailed[4] = {
    {2075, 90, -16000, "BarSegmentationByRaster failed"},
    {2090, 100, -17000, "BarSegmentationByRaster failed"},
    {2112, 110, -18000, "BarSegmentationByRaster failed"},
    {2127, 120, -19000, "BarSegmentationByRaster failed"},
};

// What one cluster is measured with.
struct ClusterWork {
    std::vector<BarFragment> bars;
    std::vector<int32_t> widths;
    std::vector<double> real;
    BarLines lines{};
    tagPoint16 zoneFrom{}, zoneTo{}; // the working zone in the page
    uint8_t** rows = nullptr;
    int32_t rowCount = 0;

    ClusterWork() : widths(size_t(kWidthCapacity)), real(size_t(kWidthCapacity)) {}
    // Frees the rows on every way out of a cluster, which is why rowCount has to stay the count
    // the rows were extracted with.
    ~ClusterWork() { FreeByteRows(rowCount, &rows); }
};

enum class Outcome { Read, NotRead, Refused, Failed };

// What a decoding's result means for the cluster: a refused symbol was read
// whole, so no other attempt can read it right.
Outcome OutcomeOf(int read)
{
    return read > 0 ? Outcome::Read : read < 0 ? Outcome::Refused : Outcome::NotRead;
}

// State of one ClustLnsFrag call. The decode record is reused from cluster to cluster, so
// ReadCluster must set rect, type and quality anew before the first decoding.
struct Driver {
    tagImageAccess* access;
    tagBarField* field;
    tagBarResultList* list;
    BarFragment* all;
    int32_t count;
    double factor;
    BarDecodeRecord decode{};
    int failure = 0;

    int Decode(ClusterWork& w, int32_t n)
    {
        return DecodeWidths(w.widths.data(), w.real.data(), n, w.lines, field, &decode);
    }

    int DecodeBars(ClusterWork& w)
    {
        const auto n = int32_t(w.bars.size());
        // 30 bars give 59 widths, 30 of bars and 29 of spaces; room is made for 2n. The buffers
        // only grow, and Raster later passes their actual size as the capacity.
        if (2 * n > int32_t(w.widths.size())) {
            w.widths.resize(size_t(2 * n));
            w.real.resize(size_t(2 * n));
        }
        ThickCalculate(w.bars.data(), n, w.widths.data(), w.real.data());
        ShowWidths(w, n);
        return Decode(w, n);
    }

    // The width histograms of all entries, the bars and the spaces, under
    // the cluster.
    void ShowWidths(const ClusterWork& w, int32_t n) const
    {
        // Bars sit at the even indexes and spaces at the odd ones, hence step 2 from entry 0 or
        // entry 1. The three histograms stand 100 pixels apart.
        const int16_t left = decode.rect.left, base = int16_t(w.lines.bottom + 100);
        DrawFractHist("ALL", w.widths.data(), 2 * n - 1, 1, 0x0000ff, kHistScale, left, base);
        DrawFractHist("BLACK", w.widths.data(), n, 2, 0x000000, kHistScale, left, int16_t(base + 100));
        DrawFractHist("WHITE", w.widths.data() + 1, n - 1, 2, 0x00ff00, kHistScale, left, int16_t(base + 200));
    }

    Outcome Fail(const Failure& f)
    {
        failure = Report(f);
        return Outcome::Failed;
    }

    Outcome Raster(ClusterWork& w);
    Outcome ReadCluster(int16_t number, ClusterWork& w, int32_t entrySkew);
    bool Store();
};

// The working zone: the cluster's ideal box widened by 20 pixels each
// side between the top and bottom lines, turned into the page.
void WorkingZone(ClusterWork& w, const tagRect16& rect, int32_t skew)
{
    const tagPoint16 from{int16_t(rect.left - kZoneMargin), int16_t(w.lines.top)};
    const tagPoint16 to{int16_t(rect.right + kZoneMargin), int16_t(w.lines.bottom)};
    tagPoint16 corners[4];
    RotatedRectCorners(from, to, {0, 0}, {kCoordinateMost, kCoordinateMost}, int(skew), corners);
    // The turned box is slanted, so the zone is the upright rectangle around its four corners;
    // starting from the first corner lets the loop only widen it.
    w.zoneFrom = w.zoneTo = corners[0];
    for (const tagPoint16& c : corners) {
        w.zoneFrom = {std::min(w.zoneFrom.x, c.x), std::min(w.zoneFrom.y, c.y)};
        w.zoneTo = {std::max(w.zoneTo.x, c.x), std::max(w.zoneTo.y, c.y)};
    }
}

Outcome Driver::Raster(ClusterWork& w)
{
    // Running out of time is not a failure: the cluster counts as not read, and the caller's own
    // check ends the run.
    if (BarTimeLimitReached())
        return Outcome::NotRead;
    // Both end rows belong to the zone: y from 50 to 149 makes 100 rows. The count is stored in w
    // before the extraction because the destructor needs it.
    w.rowCount = w.zoneTo.y - w.zoneFrom.y + 1;
    if (ExtractRectFromBitBmpToByteBmp(access, w.zoneFrom, w.zoneTo, w.zoneTo.x - w.zoneFrom.x + 1, w.rowCount,
                                       &w.rows, 0)
        != 1)
        return Fail(kRowsFailed);
    const tagRect16& r = decode.rect;
    // The first box is the cluster's own; the second adds the margin left and right. Both are in
    // the ideal frame, unlike the zone, which is in page coordinates.
    const tagPoint16 boxes[2][2] = {
        {{r.left, int16_t(w.lines.top)}, {r.right, int16_t(w.lines.bottom)}},
        {{int16_t(r.left - kZoneMargin), int16_t(w.lines.top)}, {int16_t(r.right + kZoneMargin), int16_t(w.lines.bottom)}},
    };
    uint16_t* profile = nullptr;
    int16_t length = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (BarTimeLimitReached())
            return Outcome::NotRead;
        // Attempts 0 and 1 use the cluster's box, 2 and 3 the widened one; within each pair the
        // segmentation gets 0 and then 1 as its mode argument.
        const tagPoint16* box = boxes[attempt / 2];
        int32_t n = 0;
        if (!BarSegmentationByRaster(w.zoneFrom, w.zoneTo, w.rows, box[0], box[1], &n, w.widths.data(),
                                     w.real.data(), int32_t(w.widths.size()), &profile, &length, attempt % 2, field,
                                     &decode))
            return Fail(kRasterFailed[attempt]);
        if (const Outcome outcome = OutcomeOf(Decode(w, n)); outcome != Outcome::NotRead)
            return outcome;
    }
    if (BarTimeLimitReached())
        return Outcome::NotRead;
    // The last attempt takes no box, and its return value is not looked at. n starts at 0, which
    // DecodeWidths answers with 0, so a segmentation that leaves it alone counts as not read.
    int32_t n = 0;
    NewBarSegmentationByRaster(w.zoneFrom, w.zoneTo, w.rows, &n, w.widths.data(), w.real.data(),
                               int32_t(w.widths.size()), field, &decode);
    if (const Outcome outcome = OutcomeOf(Decode(w, n)); outcome != Outcome::NotRead)
        return outcome;
    DriverLog("Barcode reading failed");
    return Outcome::NotRead;
}

Outcome Driver::ReadCluster(int16_t number, ClusterWork& w, int32_t entrySkew)
{
    const auto n = int32_t(w.bars.size());
    SortByIdealLeft(w.bars.data(), n);
    const int32_t skew = ClusterSkew(w.bars.data(), n);
    // The fragments arrive projected with the entry skew. When the cluster's own estimate differs,
    // they must be projected again before the lines and the box are taken from them, and the field
    // must carry the same skew for the later steps.
    if (skew != entrySkew) {
        field->skew = skew;
        ReprojectFragments(w.bars.data(), n, skew);
    }
    w.lines = EstimateBarLines(w.bars.data(), n, factor);
    decode.rect = IdealUnion(w.bars.data(), n);
    MarkGuardBars(w.bars.data(), n, w.lines, factor);
    DriverLog("Accepted cluster");
    DrawBarBoxes(w.bars.data(), n, 0x00ff00);
    DrawClusterBox(w.bars.data(), n, kBoxMargin, 0x00ff00);
    DrawBarBoxes(w.bars.data(), n, 0xff0000, kGuardBarFlag);
    DrawBarLines(w.lines, decode.rect, field->skew);
    WorkingZone(w, decode.rect, field->skew);
    // Starting values only: autodetection replaces the type, and the Code 128 reader the quality.
    decode.type = field->code;
    decode.quality = 255;
    if (const Outcome outcome = OutcomeOf(DecodeBars(w)); outcome != Outcome::NotRead)
        return outcome;
    // Only the bars are renewed here; the lines and the working zone remain those found for the
    // original cluster.
    if (ExpandCluster(all, count, number, decode.rect, factor, w.bars) > 0)
        if (const Outcome outcome = OutcomeOf(DecodeBars(w)); outcome != Outcome::NotRead)
            return outcome;
    return Raster(w);
}

// The decoded text into the next entry; false when the list is full.
bool Driver::Store()
{
    if (list->count >= BAR_MAX_RESULTS)
        return false;
    tagBarResultEntry& entry = list->entries[list->count];
    SplitResultText(decode.szResult, &entry);
    const tagRect16& r = decode.rect;
    entry.rect[0] = r.left;
    entry.rect[1] = r.top;
    entry.rect[2] = r.right;
    entry.rect[3] = r.bottom;
    // Taken from the decode record, not the field, so that an autodetected symbol is stored with
    // the code that read it.
    entry.code = decode.type;
    ++list->count;
    return true;
}

} // namespace

void SetDrawInterface(SkarboServices* services) { LinearDrawServices() = services; }

int ClustLnsFrag(tagImageAccess* access, BarFragment* fragments, int32_t count, tagBarField* field,
                 BarPageAndField*, tagBarResultList* list)
{
    Driver d{access, field, list, nullptr, count, BarResolutionFactor()};
    ClustData data{};
    if (const int code = CreateClustData(fragments, count, &data); code != 0)
        return Report({1851, 10, code, "CreateClustData failed"});
    // Created only after CreateClustData succeeded, so each later return, early or not, frees the
    // cluster data once.
    struct Release {
        ClustData* data;
        ~Release() { FreeClustData(data); }
    } release{&data};
    d.all = data.work;
    BarFragLinkLimits() = FragLinkLimits{ScaledPixels(5, d.factor), 32000, ScaledPixels(50, d.factor), 0.5, 10.0};
    // With no cluster found this stays -1, and both loops over the clusters are skipped.
    int32_t last = -1;
    auto* free = reinterpret_cast<ClustNode*>(data.pool.freeList);
    // A failure code is moved down by 10000 to tell it from those of the other steps: -3 is
    // returned as -10003.
    if (const int code = clust_as(data.items, -data.last, reinterpret_cast<void**>(data.fragments), 0,
                                  ScaledPixels(30, d.factor), ScaledPixels(60, d.factor), data.bounds, data.last, &last, &free,
                                  data.heads, nullptr, 7);
        code != 0)
        return Report({1860, 30, code - 10000, "clust_as failed"});
    // All fragments get their cluster number before any cluster is read, because expanding one
    // cluster looks at the whole fragment array.
    for (int32_t c = 0; c <= last; ++c)
        for (const ClustNode* node = data.heads[c]; node; node = ClustNext(node))
            static_cast<BarFragment*>(node->link)->cluster = int16_t(c);

    const int32_t entrySkew = field->skew;
    // The list may already hold entries, so the final test compares with this count and not with
    // 0.
    const int32_t entries = list->count;
    bool refused = false;
    for (int32_t c = 0; c <= last; ++c) {
        if (BarTimeLimitReached())
            return 0;
        // ReadCluster may have changed the skew for the cluster before; each cluster starts again
        // from the entry value.
        field->skew = entrySkew;
        std::vector<BarFragment> bars;
        for (const ClustNode* node = data.heads[c]; node; node = ClustNext(node)) {
            // The bars are copies, so sorting, reprojecting and flagging them leaves the clustered
            // fragments as they were for the clusters that follow.
            bars.push_back(*static_cast<const BarFragment*>(node->link));
            bars.back().flags = 0;
        }
        if (int32_t(bars.size()) >= kShownLeast) {
            DriverLog("Original cluster");
            DrawBarBoxes(bars.data(), int32_t(bars.size()), 0x0000ff);
        }
        if (int32_t(bars.size()) < kLeastBars)
            continue;
        // Only a cluster that is read gets the width buffers.
        ClusterWork w;
        w.bars = std::move(bars);
        const Outcome outcome = d.ReadCluster(int16_t(c), w, entrySkew);
        // A failure ends the whole run, unlike a cluster that is merely not read; entries stored
        // earlier stay in the list.
        if (outcome == Outcome::Failed)
            return d.failure;
        // Remembered across clusters, since a later one may still store a text, and then the
        // result is 0 in spite of the refusal.
        refused = refused || outcome == Outcome::Refused;
        if (outcome == Outcome::Read && !d.Store())
            return 0;
    }
    // A field whose only symbols were refused fails with the reason.
    return refused && list->count == entries ? BAR_ERR_CHARACTER : 0;
}
