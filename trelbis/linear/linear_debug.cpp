/*
 * Draws the clusters, lines and width histograms of the linear driver and writes its messages
 * through the host's callbacks. The services pointer and the two tree nodes are shared by the
 * whole module, and the nodes are registered the first time either is asked for. A drawing routine
 * first asks DrawSkip, then sends its shapes, and closes with the matching end call on the same
 * node.
 */
#include "linear/linear_debug.h"

#include "records/bar_tree.h"
#include "skew/skew_rotation.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

SkarboServices* gDraw = nullptr;
SkarboTreeNode gNode{}, gDetail{};

struct Nodes {
    Nodes()
    {
        BarTreeAddNode(&gNode, "Linear driver", nullptr);
        BarTreeAddNode(&gDetail, "Linear driver widths", &gNode);
    }
};

void EnsureNodes()
{
    // The static local runs its constructor once, at the first call, and so registers the parent
    // node before the detail node that hangs under it.
    static Nodes nodes;
}

void Rect(const tagRect16& r, uint32_t colour, SkarboTreeNode* node)
{
    // gDraw itself is not tested here, so callers must have passed DrawSkip first; the test covers
    // only a callback the host left out.
    if (gDraw->drawRect)
        gDraw->drawRect(&r, 0, colour, 1, node);
}

void Line(tagPoint16 from, tagPoint16 to, uint32_t colour, SkarboTreeNode* node)
{
    if (gDraw->drawLine)
        gDraw->drawLine(&from, &to, 0, colour, 1, node);
}

void EndRects(SkarboTreeNode* node)
{
    if (gDraw->endRects)
        gDraw->endRects(node);
}

void EndLines(SkarboTreeNode* node)
{
    if (gDraw->endLines)
        gDraw->endLines(node);
}

} // namespace

SkarboServices*& LinearDrawServices() { return gDraw; }

SkarboTreeNode* LinearDriverNode()
{
    EnsureNodes();
    return &gNode;
}

SkarboTreeNode* LinearDriverDetailNode()
{
    EnsureNodes();
    return &gDetail;
}

bool DrawSkip(SkarboTreeNode* node) { return BarTreeSkip(gDraw, node); }

void DriverLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    BarTreeLog(gDraw, LinearDriverNode(), format, args);
    va_end(args);
}

void DrawBarBoxes(const BarFragment* bars, int32_t n, uint32_t colour, uint32_t flag)
{
    SkarboTreeNode* node = LinearDriverNode();
    if (DrawSkip(node))
        return;
    for (int32_t i = 0; i < n; ++i)
        if (!flag || (bars[i].flags & flag))
            Rect(bars[i].box, colour, node);
    EndRects(node);
}

void DrawClusterBox(const BarFragment* bars, int32_t n, int margin, uint32_t colour)
{
    SkarboTreeNode* node = LinearDriverNode();
    if (n <= 0 || DrawSkip(node))
        return;
    tagRect16 u = bars[0].box;
    for (int32_t i = 1; i < n; ++i) {
        const tagRect16& b = bars[i].box;
        u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
             std::max(u.bottom, b.bottom)};
    }
    Rect({int16_t(u.left - margin), int16_t(u.top - margin), int16_t(u.right + margin), int16_t(u.bottom + margin)},
         colour, node);
    EndRects(node);
}

void DrawBarLines(const BarLines& lines, const tagRect16& ideal, int32_t skew)
{
    SkarboTreeNode* node = LinearDriverNode();
    if (DrawSkip(node))
        return;
    // Both ends are level in the ideal frame and are rotated one by one, so the line slants on the
    // page as the bars do.
    const auto across = [&](int32_t y, uint32_t colour) {
        tagPoint16 from{ideal.left, int16_t(y)}, to{ideal.right, int16_t(y)};
        Point16Rotate(&from, int(skew));
        Point16Rotate(&to, int(skew));
        Line(from, to, colour, node);
    };
    across(lines.top, 0xff0000);
    across(lines.bottom, 0xff0000);
    if (lines.guard > 0)
        across(lines.guard, 0xff00ff);
    EndLines(node);
}

void DrawFractHist(const char* label, const int32_t* widths, int32_t count, int step, uint32_t colour, int scale,
                   int16_t left, int16_t base)
{
    SkarboTreeNode* node = LinearDriverDetailNode();
    if (DrawSkip(node))
        return;
    if (gDraw->log)
        gDraw->log("%s FractHist:nFract=%d", label, count);
    std::map<int32_t, int> columns;
    for (int32_t i = 0; i < count; ++i)
        ++columns[widths[i * step]];
    for (const auto& [width, bars] : columns) {
        // With left 100 and scale 4, three entries of width 12 give a line at x 148 from base up
        // to base - 12. The clamp limits the offset from left to 1000 widths, so larger outliers
        // all land on the same x.
        const auto x = int16_t(left + scale * std::clamp(width, 0, 1000));
        Line({x, base}, {x, int16_t(base - scale * bars)}, colour, node);
    }
    EndLines(node);
}
