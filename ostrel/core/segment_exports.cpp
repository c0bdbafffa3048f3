// The segmentation exports: flow maps, sink regions, watershed, transfer
// between resolutions, and the two chains built from them.
//
// Maps a call creates for a zone hold the zone from their own (0, 0).

#include "analysis/flow_map.h"
#include "analysis/flow_segment.h"
#include "analysis/label_fill.h"
#include "core/bmp.h"
#include "core/dib_check.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The zone of `dib` as the views take it.
Bmp<uint32_t> MapView(DibInfo* dib, const tagRect32* zone)
{
    Bmp<uint32_t> view(dib);
    view.SetZone(zone);
    return view;
}

// A new zeroed 32-bit map of the zone's size at the resolution of `like`.
DibInfo* CreateMapFor(DibInfo* like, const tagRect32* zone)
{
    const Bmp<uint32_t> view = MapView(like, zone);
    return DibCreate(view.Width(), view.Height(), like->XPelsPerMeter(), like->YPelsPerMeter(), 32);
}

// An output for a map export: a passed bitmap must be a whole bitmap (else
// refused and left alone) of 32 bits (else freed and set to null); a null
// one is created. False when there is no output to write.
bool PrepareMapOutput(DibInfo*& out, DibInfo* flow, const tagRect32* zone, bool& created)
{
    created = false;
    if (out && !DibCheck(out))
        return false;
    if (out && out->BitsPerPixel() != 32) {
        DibFree(out);
        return false;
    }
    if (!out) {
        out = CreateMapFor(flow, zone);
        created = out != nullptr;
    }
    return out != nullptr;
}

// Clears the zone's rectangle of a map passed in, at the zone's coordinates.
void ClearZone(DibInfo* map, const tagRect32* zone)
{
    tagRect32 ordered;
    if (zone)
        ordered.Set(std::min(zone->left, zone->right), std::min(zone->top, zone->bottom),
                    std::max(zone->left, zone->right), std::max(zone->top, zone->bottom));
    const std::optional<tagRect32> cut = ClipZone(*map, zone ? &ordered : nullptr);
    if (!cut)
        return;
    const Bmp<uint32_t> view = MapView(map, &*cut);
    for (int y = 0; y < view.Height(); ++y)
        std::memset(view.Row(y), 0, sizeof(uint32_t) * static_cast<size_t>(view.Width()));
}

// Runs a map worker; a map the call created is freed again when the worker
// gives 0.
template <typename Worker>
int RunMapWorker(DibInfo*& out, bool created, Worker&& worker)
{
    const int result = worker(Bmp<uint32_t>(out));
    if (result == 0 && created)
        DibFree(out);
    return result;
}

} // namespace

int DibCalcFlowMap(DibInfo*& out, DibInfo* in, double x, tagRect32* zone)
{
    if (!DibCheckDepth(in, 8) || (out && !DibCheckDepth(out, 32)))
        return 0;
    Bmp<unsigned char> grey(in);
    grey.SetZone(zone);
    const bool created = !out;
    if (created && !(out = CreateMapFor(in, zone)))
        return 0;
    return RunMapWorker(out, created, [&](const Bmp<uint32_t>& flow) { return GreyFlowMap(flow, grey, x, true); });
}

int DibPreSegment(DibInfo*& out, DibInfo* flow, bool eight, tagRect32* zone)
{
    bool created = false;
    if (!DibCheckDepth(flow, 32) || !PrepareMapOutput(out, flow, zone, created))
        return 0;
    if (!created)
        ClearZone(out, zone);
    const Bmp<uint32_t> codes = MapView(flow, zone);
    return RunMapWorker(out, created,
                        [&](const Bmp<uint32_t>& labels) { return FlowLabelBasins(labels, codes, eight, true); });
}

int DibWaterSegment(DibInfo*& out, DibInfo* flow, int level, tagRect32* zone)
{
    bool created = false;
    if (!DibCheckDepth(flow, 32) || !PrepareMapOutput(out, flow, zone, created))
        return 0;
    const Bmp<uint32_t> codes = MapView(flow, zone);
    return RunMapWorker(out, created,
                        [&](const Bmp<uint32_t>& labels) { return FlowWaterSegment(labels, codes, level); });
}

int DibRePresegment(DibInfo*& out, DibInfo* coarse, DibInfo* flow, tagRect32* zone)
{
    if (!DibCheckDepth(flow, 32) || !DibCheckDepth(coarse, 32) || !DibCheckDepth(out, 32))
        return 0;
    return FlowRePresegment(MapView(out, zone), Bmp<uint32_t>(coarse), Bmp<uint32_t>(flow)) ? 1 : 0;
}

int DibSegmentLev1(DibInfo*& out, DibInfo* in, double x, bool eight, tagRect32* zone)
{
    if (!DibCheckDepth(in, 8))
        return 0;
    DibInfo* flow = nullptr;
    if (DibCalcFlowMap(flow, in, x, zone) == 0)
        return 0;
    const int basins = DibPreSegment(out, flow, eight, nullptr);
    const int result = DibWaterSegment(out, flow, basins, nullptr);
    DibFree(flow);
    return result;
}

int DibSegmentLev1Hier(DibInfo*& out, DibInfo* in, int levels, double x, bool eight, tagRect32* zone)
{
    if (levels < 1)
        return 0;
    if (levels == 1)
        return DibSegmentLev1(out, in, x, eight, zone);
    if (!DibCheckDepth(in, 8))
        return 0;
    // Past 31 halvings no image is left, and a missing level changes nothing.
    const int n = std::min(levels, 32);
    std::vector<DibInfo*> images(n, nullptr), flows(n, nullptr), labels(n, nullptr);
    images[0] = in;
    labels[0] = out;
    DibCalcFlowMap(flows[0], images[0], x, zone);
    const int basins = DibPreSegment(labels[0], flows[0], eight, nullptr);
    for (int i = 1; i < n; ++i) {
        DibDownscale(images[i], images[i - 1], 2, 2, 0, i == 1 ? zone : nullptr);
        DibCalcFlowMap(flows[i], images[i], x, nullptr);
        DibPreSegment(labels[i], flows[i], eight, nullptr);
    }
    for (int i = n - 1; i >= 1; --i)
        DibRePresegment(labels[i - 1], labels[i], flows[i], nullptr); // level 0 holds the zone from (0, 0)
    DibWaterSegment(labels[0], flows[0], basins, nullptr);
    for (int i = n - 1; i >= 1; --i) {
        DibFree(labels[i]);
        DibFree(flows[i]);
        DibFree(images[i]);
    }
    DibFree(flows[0]);
    out = labels[0];
    return basins;
}
