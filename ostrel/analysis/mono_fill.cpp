// The fills of the component filters, run by run with an explicit stack of
// seeds, so that a component of any size (a page frame, millions of pixels)
// costs heap and never call stack. A fill whitens each run as it records
// it, which marks it as visited; collecting blackens its runs again.

#include "analysis/mono_bmp_util.h"
#include "analysis/mono_rows.h"

#include <cstring>

namespace {

struct Seed {
    int x, y;
};

bool Black(const MonoFill& f, int x, int y) { return !GetBitArr(f.arr, f.bw, x, y); }

// The first x >= from in row y, before `end`, whose colour is `white`
// (end when none): whole bytes of the other colour are passed at once.
int NextOfColour(const MonoFill& f, int y, int from, int end, bool white)
{
    const uint8_t* row = MonoRow(f.arr, f.bw, y);
    const uint8_t other = white ? 0x00 : 0xFF;
    int x = from;
    while (x < end) {
        if (x % 8 == 0 && x + 8 <= end && row[x / 8] == other) {
            x += 8;
            continue;
        }
        if (((row[x / 8] & (0x80u >> (x % 8))) != 0) == white)
            return x;
        ++x;
    }
    return end;
}

void SetRun(const MonoFill& f, const MonoRun& run, bool white)
{
    uint8_t* row = MonoRow(f.arr, f.bw, run.y);
    for (int x = run.x0; x < run.x1; ++x) {
        const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
        if (x % 8 == 0 && x + 8 <= run.x1) {
            row[x / 8] = white ? 0xFF : 0x00;
            x += 7;
        } else if (white) {
            row[x / 8] |= bit;
        } else {
            row[x / 8] &= static_cast<uint8_t>(~bit);
        }
    }
}

// Entry checks of every fill, reported and then ignored as they always were.
void CheckEntry(const MonoFill& f, int x, int y)
{
    MonoCheck(x >= f.x0, "X>=T->X0", __LINE__);
    MonoCheck(x < f.x1, "X<T->X1", __LINE__);
    MonoCheck(y >= f.y0, "Y>=T->Y0", __LINE__);
    MonoCheck(y < f.y1, "Y<T->Y1", __LINE__);
    if (x >= f.x0 && x < f.x1 && y >= f.y0 && y < f.y1)
        MonoCheck(Black(f, x, y), "!GetBitArr(T->Arr, T->BW, X, Y)", __LINE__);
}

// Seeds the black stretches of row y that share a column with x0..x1 - 1.
void PushStretches(const MonoFill& f, std::vector<Seed>& stack, int y, int x0, int x1)
{
    if (y < f.y0 || y >= f.y1)
        return;
    for (int x = NextOfColour(f, y, x0, x1, false); x < x1;
         x = NextOfColour(f, y, NextOfColour(f, y, x, x1, true), x1, false))
        stack.push_back({x, y});
}

// Whitens and records runs of the component from (x, y) until the pixel
// limit is reached.
void FillRuns(MonoFill& f, int x, int y, bool countRuns)
{
    CheckEntry(f, x, y);
    if (x < f.x0 || x >= f.x1 || y < f.y0 || y >= f.y1)
        return;
    std::vector<Seed> stack{{x, y}};
    while (!stack.empty() && f.pixels < f.limit) {
        const Seed s = stack.back();
        stack.pop_back();
        if (!Black(f, s.x, s.y))
            continue; // taken by an earlier run
        MonoRun run{s.y, s.x, NextOfColour(f, s.y, s.x, f.x1, true)};
        while (run.x0 > f.x0 && Black(f, run.x0 - 1, s.y))
            --run.x0;
        if (countRuns)
            MonoCheck(static_cast<int64_t>(f.runs.size()) < f.maxN, "T->N<T->MaxN", __LINE__);
        f.runs.push_back(run);
        SetRun(f, run, true);
        f.pixels += run.x1 - run.x0;
        PushStretches(f, stack, s.y - 1, run.x0, run.x1);
        PushStretches(f, stack, s.y + 1, run.x0, run.x1);
    }
}

} // namespace

void MonoCollectComponent(MonoFill& fill, int x, int y)
{
    const size_t first = fill.runs.size();
    try {
        FillRuns(fill, x, y, true);
    } catch (...) {
        for (size_t k = first; k < fill.runs.size(); ++k)
            SetRun(fill, fill.runs[k], false);
        throw;
    }
    for (size_t k = first; k < fill.runs.size(); ++k)
        SetRun(fill, fill.runs[k], false);
}

void MonoWhitenRuns(const MonoFill& fill)
{
    for (const MonoRun& run : fill.runs)
        SetRun(fill, run, true);
}

void MonoEraseComponent(MonoFill& fill, int x, int y)
{
    fill.limit = INT64_MAX;
    FillRuns(fill, x, y, false);
}
