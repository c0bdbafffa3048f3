// Region fills by runs.

#include "analysis/label_fill.h"

#include "core/stack.h"

#include <algorithm>
#include <cstring>

namespace {

struct Seed {
    int32_t x;
    int32_t y;
};

struct FillContext {
    const Bmp<uint32_t>& labels;
    const Bmp<uint32_t>& values;
    uint32_t label;
    uint32_t match;
    bool eight;
};

// One row of both maps, fetched once per run.
struct RowPair {
    uint32_t* labels;
    const uint32_t* values;
    uint32_t match;

    RowPair(const FillContext& f, int y) : labels(f.labels.Row(y)), values(f.values.ConstRow(y)), match(f.match) {}
    bool Open(int x) const { return labels[x] == 0 && values[x] == match; }
};

// Pushes a seed for each run of open pixels in row y between x0 and x1.
bool PushRuns(const FillContext& f, Stack<Seed>& pending, int y, int x0, int x1)
{
    const RowPair row(f, y);
    for (int x = x0; x <= x1; ++x) {
        if (!row.Open(x))
            continue;
        const Seed seed{x, y};
        if (!pending.Push(&seed))
            return false;
        while (x < x1 && row.Open(x + 1))
            ++x;
    }
    return true;
}

// Labels the region of the seed: each popped seed grows into its run, and
// the rows above and below (widened by one for eight neighbours) give the
// next seeds. False when the stack cannot grow.
bool FillRegion(const FillContext& f, Seed start, Stack<Seed>& pending)
{
    if (!pending.Push(&start))
        return false;
    const int width = f.labels.Width(), height = f.labels.Height();
    while (pending.Count() > 0) {
        const Seed s = pending.Pop();
        const RowPair row(f, s.y);
        if (!row.Open(s.x))
            continue;
        int x0 = s.x, x1 = s.x;
        while (x0 > 0 && row.Open(x0 - 1))
            --x0;
        while (x1 < width - 1 && row.Open(x1 + 1))
            ++x1;
        std::fill(row.labels + x0, row.labels + x1 + 1, f.label);
        const int from = f.eight ? std::max(x0 - 1, 0) : x0;
        const int to = f.eight ? std::min(x1 + 1, width - 1) : x1;
        if ((s.y > 0 && !PushRuns(f, pending, s.y - 1, from, to))
            || (s.y < height - 1 && !PushRuns(f, pending, s.y + 1, from, to)))
            return false;
    }
    return true;
}

void ClearLabels(const Bmp<uint32_t>& labels)
{
    for (int y = 0; y < labels.Height(); ++y)
        std::memset(labels.Row(y), 0, sizeof(uint32_t) * static_cast<size_t>(labels.Width()));
}

// The shared scan: `starts` says whether a pixel starts a region and with
// which value.
template <typename Starts>
int LabelRegions(const Bmp<uint32_t>& labels, const Bmp<uint32_t>& values, bool eight, bool keep, Starts&& starts)
{
    if (labels.Width() != values.Width() || labels.Height() != values.Height())
        return 0;
    if (!keep)
        ClearLabels(labels);
    Stack<Seed> pending; // empty between regions, kept for its storage
    int count = 0;
    for (int y = 0; y < values.Height(); ++y) {
        const uint32_t* valueRow = values.ConstRow(y);
        const uint32_t* labelRow = labels.Row(y);
        for (int x = 0; x < values.Width(); ++x) {
            const uint32_t v = valueRow[x];
            if (labelRow[x] != 0 || !starts(v))
                continue;
            const FillContext f{labels, values, static_cast<uint32_t>(count + 1), v, eight};
            if (!FillRegion(f, Seed{x, y}, pending))
                return 0;
            ++count;
        }
    }
    return count;
}

} // namespace

int LabelComponents(const Bmp<uint32_t>& labels, const Bmp<uint32_t>& values, bool eight, bool keep)
{
    return LabelRegions(labels, values, eight, keep, [](uint32_t v) { return v != 0; });
}

int FlowLabelBasins(const Bmp<uint32_t>& labels, const Bmp<uint32_t>& flow, bool eight, bool keep)
{
    return LabelRegions(labels, flow, eight, keep, [](uint32_t code) { return code == 0; });
}
