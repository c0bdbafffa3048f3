#pragma once
// What the linear driver shows a debugging host: its own copy of the
// caller's services (SetDrawInterface) and its own two nodes, which the
// host hangs where it likes and switches on. Without services, or with a
// node off, every routine here does nothing.

#include <trelbis/recog.h>

#include <cstdint>

#include "linear/linear_decode.h"
#include "recognition/line_fragments.h"

SkarboServices*& LinearDrawServices();

// Clusters, their lines and the reading's messages.
SkarboTreeNode* LinearDriverNode();
// The width histograms, and the rectangle the Aztec loop asks for.
SkarboTreeNode* LinearDriverDetailNode();

// The driver's node skip test, on its own services.
bool DrawSkip(SkarboTreeNode* node);

// One line in the log of the driver's node.
void DriverLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Each bar's page box; with `flag` only the bars that carry it.
void DrawBarBoxes(const BarFragment* bars, int32_t n, uint32_t colour, uint32_t flag = 0);

// The union of the bars' page boxes, widened by `margin` pixels.
void DrawClusterBox(const BarFragment* bars, int32_t n, int margin, uint32_t colour);

// The top, bottom and guard lines across the cluster's ideal box, turned
// back into the page by the skew.
void DrawBarLines(const BarLines& lines, const tagRect16& ideal, int32_t skew);

// The histogram of widths[0], widths[step], ... (count entries) on the
// detail node: one column per width, `scale` pixels a bar counted, standing
// on the line `base` from x = `left`.
void DrawFractHist(const char* label, const int32_t* widths, int32_t count, int step, uint32_t colour, int scale,
                   int16_t left, int16_t base);
