// Level tables: every table is widened to 256 entries (or the bins looked up
// once) before the pixel loop, so no pixel costs a division.

#include "analysis/level_tables.h"

#include "analysis/level_histograms.h"

namespace {

// The pixel types are separate parameters because a colour view can be mapped to a grey one.
// Callers check this before touching out, so a refusal writes nothing.
template <typename Out, typename In>
bool Applicable(const Bmp<Out>& out, const Bmp<In>& in, int n)
{
    return n >= 2 && n <= 256 && out.Width() == in.Width() && out.Height() == in.Height();
}

// The table must hold n entries. For n = 2, levels 0..127 take table[0] and levels 128..255 take
// table[1].
void Widen(int n, const uint8_t* table, uint8_t wide[256])
{
    uint8_t bins[256];
    LevelBins(n, bins);
    for (int l = 0; l < 256; ++l)
        wide[l] = table[bins[l]];
}

} // namespace

bool GreyApplyTable(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int n, const uint8_t* table)
{
    if (!Applicable(out, in, n))
        return false;
    uint8_t wide[256];
    Widen(n, table, wide);
    for (int y = 0; y < in.Height(); ++y) {
        const unsigned char* from = in.Row(y);
        unsigned char* to = out.Row(y);
        // Each pixel depends only on the pixel at the same place, read before it is written, so
        // working in place is possible.
        for (int x = 0; x < in.Width(); ++x)
            to[x] = wide[from[x]];
    }
    return true;
}

bool RgbApplyChannelTables(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int n,
                           const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    if (!Applicable(out, in, n))
        return false;
    uint8_t wide[3][256];
    // The wide tables are stored in byte order, blue first, so that channel k of a pixel indexes
    // wide[k] directly. The parameters come in the opposite order, red first.
    Widen(n, blue, wide[0]);
    Widen(n, green, wide[1]);
    Widen(n, red, wide[2]);
    for (int y = 0; y < in.Height(); ++y) {
        const Rgb<unsigned char>* from = in.Row(y);
        Rgb<unsigned char>* to = out.Row(y);
        for (int x = 0; x < in.Width(); ++x)
            for (int k = 0; k < 3; ++k)
                to[x][k] = wide[k][from[x][k]];
    }
    return true;
}

bool RgbApplyTable(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int n,
                   const uint8_t* table)
{
    // Passing one table three times is fine because the tables are only read; the size and n
    // checks happen in the called function.
    return RgbApplyChannelTables(out, in, n, table, table, table);
}

namespace {

// Each pixel's entry of a table indexed [red bin][green bin][blue bin]:
// a grey level or a colour, by the table's type.
template <typename Out>
bool ApplyTable3D(const Bmp<Out>& out, const Bmp<Rgb<unsigned char>>& in, int n, const Out* const* const* table)
{
    if (!Applicable(out, in, n))
        return false;
    // Only the bins are looked up in advance here: widening the table itself to 256 levels per
    // channel would take 256 * 256 * 256 entries.
    uint8_t bins[256];
    LevelBins(n, bins);
    for (int y = 0; y < in.Height(); ++y) {
        const Rgb<unsigned char>* from = in.Row(y);
        Out* to = out.Row(y);
        // All three bytes of the source pixel are used to find the entry before the assignment, so
        // a colour view can also be mapped in place.
        for (int x = 0; x < in.Width(); ++x)
            to[x] = table[bins[from[x][2]]][bins[from[x][1]]][bins[from[x][0]]];
    }
    return true;
}

} // namespace

bool RgbToGreyByTable3D(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in, int n,
                        const uint8_t* const* const* table)
{
    // The output's pixel type selects the kind of table entry, here one grey byte per colour bin.
    return ApplyTable3D(out, in, n, table);
}

bool RgbApplyColourTable3D(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int n,
                           const Rgb<unsigned char>* const* const* table)
{
    return ApplyTable3D(out, in, n, table);
}
