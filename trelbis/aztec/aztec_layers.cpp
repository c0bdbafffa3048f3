/*
 * Turns the sampled module grid of an Aztec symbol into data bits and then text. ReadAztecSymbol
 * runs the steps in a fixed order and keeps their results in the AztecWorkspace: the ring corners
 * come first, then the mode message, whose layer count picks the codeword size and the bits to
 * skip. ReadRingSide is the one place here that reads modules; it fills the side buffer, from
 * which the mode bits and the layers' pairs are taken. A step that fails ends the reading with its
 * own code.
 */
#include "aztec/aztec_layers.h"

#include "aztec/aztec_check.h"
#include "aztec/aztec_text.h"
#include "support/bar_error_report.h"

#include <algorithm>

namespace {

constexpr const char* kModule = "aztec";
constexpr int kModeRing = 7;
constexpr int kFirstDataRing = 8;

bool Fail(int line)
{
    BarReportCode(kModule, line, 1);
    return false;
}

// Bits first .. first + count - 1 of bits as a number, the first the most
// significant.
uint32_t BitsValue(const uint8_t* bits, int first, int count)
{
    uint32_t value = 0;
    for (int i = first; i < first + count; ++i)
        value = value << 1 | bits[i];
    return value;
}

bool AppendSide(AztecWorkspace* w, uint8_t* bits, int* count)
{
    std::copy(w->side, w->side + w->sideCount, bits + *count);
    *count += w->sideCount;
    return true;
}

// The pairs of one ring side of a layer: inner place t with outer place t.
void TakePairs(AztecWorkspace* w, int s, bool straddle)
{
    for (int t = 0; t < s; ++t) {
        // Index t stands for place t + 1 of the inner ring, as the side is read from place 1, and
        // s / 2 is the ring's number, so the difference is the offset from the centre line.
        // Offsets that are multiples of 16 lie on the reference grid and carry no data. On ring 8,
        // s is 17 and t = 7 gives offset 0, which leaves 16 pairs a side and 128 bits in layer 1.
        const bool onGridLine = (t + 1 - s / 2) % 16 == 0;
        // In a straddling layer the last pair was read from beyond the grid ring, so its offset of
        // 32 or 64 must not drop it.
        if (onGridLine && !(straddle && t == s - 1))
            continue;
        w->bits[w->bitCount++] = w->side[t];
        w->bits[w->bitCount++] = w->side[s + t];
    }
}

// The inner ring's side c and the outer ring's side c, starting one place
// round the corner on the outer ring.
bool ReadLayerSide(AztecWorkspace* w, int inner, int outer, int c, bool straddle)
{
    const int s = 2 * inner + 1, next = (c + 1) % 4;
    // Place 0 belongs to the previous side's pairs. That leaves the inner half one value short of
    // s; the outer ring's next side supplies it from just past the inner ring's corner.
    if (!ReadRingSide(w, inner, c, 1, s - 1, false))
        return false;
    if (straddle) {
        // With a grid ring in between, inner place 1 faces outer place 3 instead of 2. For rings
        // 31 and 33, s is 63: 62 inner places, one from the next side, outer places 3 to 64 and
        // the corner 66 make 126, while place 65 lies on the grid.
        if (!ReadRingSide(w, outer, next, 2, 2, true) || !ReadRingSide(w, outer, c, 3, s + 1, true) ||
            !ReadRingSide(w, outer, c, s + 3, s + 3, true))
            return false;
    } else if (!ReadRingSide(w, outer, next, 1, 1, true) || !ReadRingSide(w, outer, c, 2, s + 1, true)) {
        return false;
    }
    if (w->sideCount != 2 * s)
        return Fail(__LINE__);
    TakePairs(w, s, straddle);
    return true;
}

} // namespace

const AztecLayerRow AztecLayerTable[32] = {
    {19, 21, 6},     {23, 48, 6},     {27, 60, 8},     {31, 88, 8},     {37, 120, 8},    {41, 156, 8},
    {45, 196, 8},    {49, 240, 8},    {53, 230, 10},   {57, 272, 10},   {61, 316, 10},   {67, 364, 10},
    {71, 416, 10},   {75, 470, 10},   {79, 528, 10},   {83, 588, 10},   {87, 652, 10},   {91, 720, 10},
    {95, 790, 10},   {101, 864, 10},  {105, 940, 10},  {109, 1020, 10}, {113, 920, 12},  {117, 992, 12},
    {121, 1066, 12}, {125, 1144, 12}, {131, 1224, 12}, {135, 1306, 12}, {139, 1392, 12}, {143, 1480, 12},
    {147, 1570, 12}, {151, 1664, 12},
};

int AztecSkipBits(int layers)
{
    // L layers hold 2 * (8L + 56) * L bits, and P is even, so the remainder can be taken on
    // halves. One layer: 64 % 3 = 1, so 2 of its 128 bits are skipped and 126 fill the 21
    // codewords of 6 bits.
    return 2 * (((8 * layers + 56) * layers) % (AztecLayerTable[layers - 1].wordBits / 2));
}

void InitRings(AztecWorkspace* w)
{
    for (int k = 0; k < kAztecRings; ++k) {
        AztecRing& r = w->rings[k];
        r.side = static_cast<int16_t>(2 * k + 1);
        r.number = static_cast<int16_t>(k);
        r.left = static_cast<int16_t>(w->centreColumn - k);
        r.top = static_cast<int16_t>(w->centreRow - k);
        r.right = static_cast<int16_t>(w->centreColumn + k);
        r.bottom = static_cast<int16_t>(w->centreRow + k);
    }
}

bool ReadRingSide(AztecWorkspace* w, int k, int side, int first, int last, bool append)
{
    if (k < 0 || k >= kAztecRings || side < 0 || side > 3 || first < 0 || last < first || last >= 2 * k + 1)
        return Fail(__LINE__);
    const AztecRing& r = w->rings[k];
    // A ring that leaves the grid lies beyond the symbol: its modules were
    // never sampled.
    if (r.left < 0 || r.top < 0 || r.right >= w->n || r.bottom >= w->n)
        return Fail(__LINE__);
    if (!append)
        w->sideCount = 0;
    if (w->sideCount + (last - first + 1) > static_cast<int>(sizeof w->side))
        return Fail(__LINE__);
    for (int p = first; p <= last; ++p) {
        int row = 0, column = 0;
        // A side starts at the corner where the one before it ends: place 2 * k of one side is
        // place 0 of the next.
        switch (side) {
        case 0: row = r.top, column = r.left + p; break;
        case 1: row = r.top + p, column = r.right; break;
        case 2: row = r.bottom, column = r.right - p; break;
        default: row = r.bottom - p, column = r.left; break;
        }
        w->side[w->sideCount++] = w->modules[row][column];
    }
    return true;
}

bool ReadModeMessage(AztecWorkspace* w)
{
    int count = 0;
    for (int c = 0; c < 4; ++c) {
        // Ring 7 has 15 places a side. Place 7 is on the reference grid and two places at either
        // end are left out, so a side gives 5 + 5 bits and the ring 40.
        if (!ReadRingSide(w, kModeRing, c, 2, 6, false) || !AppendSide(w, w->modeBits, &count) ||
            !ReadRingSide(w, kModeRing, c, 8, 12, false) || !AppendSide(w, w->modeBits, &count))
            return false;
    }
    // Five bits plus one give 1 to 32, the range of the layer table. The values are stored before
    // the check below, so they hold only when the method returns true.
    w->layers = static_cast<int32_t>(BitsValue(w->modeBits, 0, 5)) + 1;
    w->dataWords = static_cast<int32_t>(BitsValue(w->modeBits, 5, 11)) + 1;
    w->checkBits = 0;
    for (int i = 0; i < 24; ++i)
        w->checkBits |= static_cast<uint32_t>(w->modeBits[16 + i]) << i;
    uint16_t nibbles[10];
    for (int i = 0; i < 10; ++i)
        nibbles[i] = static_cast<uint16_t>(BitsValue(w->modeBits, 4 * i, 4));
    if (!AztecWordsCheck(nibbles, 10, 6, 4))
        return Fail(__LINE__);
    return true;
}

bool ReadLayers(AztecWorkspace* w)
{
    w->bitCount = 0;
    int inner = kFirstDataRing;
    for (int layer = 1; layer <= w->layers; ++layer) {
        int outer = inner + 1;
        bool straddle = false;
        // A grid ring holds no data, so a layer that would start on one moves outwards: layer 5
        // takes rings 17 and 18. One that would end on ring 32 or 64 skips over it: layer 12 takes
        // 31 and 33.
        if (inner % 16 == 0) {
            ++inner;
            outer = inner + 1;
        } else if ((inner + 1) % 32 == 0) {
            outer = inner + 2;
            straddle = true;
        }
        for (int c = 0; c < 4; ++c)
            if (!ReadLayerSide(w, inner, outer, c, straddle))
                return false;
        inner = outer + 1;
    }
    return true;
}

bool ExtractCodewords(AztecWorkspace* w)
{
    // Layers were collected from the inside out, but codewords run the other way. The reversal is
    // in place, so a second call needs ReadLayers first.
    std::reverse(w->bits, w->bits + w->bitCount);
    const AztecLayerRow& row = AztecLayerTable[w->layers - 1];
    const int p = w->wordBits;
    w->codewordCount = 0;
    for (int at = w->skipBits; at + p <= w->bitCount; at += p)
        w->codewords[w->codewordCount++] = static_cast<uint16_t>(BitsValue(w->bits, at, p));
    if (w->codewordCount != row.codewords || w->dataWords >= w->codewordCount)
        return Fail(__LINE__);
    if (!AztecWordsCheck(w->codewords, w->codewordCount, w->codewordCount - w->dataWords, p))
        return Fail(__LINE__);
    return true;
}

bool CodewordsToBits(AztecWorkspace* w)
{
    const int p = w->wordBits;
    // P - 1 set bits, 31 for P = 6. There 000001 yields 00000 and 111110 yields 11111, while
    // 000010 keeps all six bits.
    const uint16_t ones = static_cast<uint16_t>((1u << (p - 1)) - 1);
    w->dataEnd = 0;
    for (int i = 0; i < w->dataWords; ++i) {
        // Stuffing keeps a data codeword from being all of one value; one
        // that is was misread, though its check words may agree (a blank
        // area reads as the all-zero code word).
        if (w->codewords[i] == 0 || w->codewords[i] == (1u << p) - 1)
            return Fail(__LINE__);
        const uint16_t head = w->codewords[i] >> 1;
        // A run of P - 1 equal bits is followed by a stuffed bit of the other
        // value, which carries nothing.
        const int kept = head == 0 || head == ones ? p - 1 : p;
        for (int b = 0; b < kept; ++b)
            w->data[w->dataEnd++] = static_cast<uint8_t>(w->codewords[i] >> (p - 1 - b) & 1);
    }
    w->position = 0;
    return true;
}

int ReadAztecSymbol(AztecWorkspace* w)
{
    InitRings(w);
    if (!ReadModeMessage(w))
        return 120;
    if (w->layers > 32)
        return 130;
    const int layers = w->layers;
    w->wordBits = AztecLayerTable[layers - 1].wordBits;
    w->skipBits = AztecSkipBits(layers);
    if (!ReadLayers(w))
        return 140;
    if (!ExtractCodewords(w))
        return 150;
    if (!CodewordsToBits(w))
        return 160;
    if (!DecodeText(w))
        return 170;
    return 0;
}
