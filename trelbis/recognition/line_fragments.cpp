// The bars of a field, taken from the line extractor's fragments.

#include "recognition/line_fragments.h"

#include "image/dib_reader.h"
#include "recognition/recog_state.h"
#include "recognition/symbology.h"
#include "records/bar_tree.h"
#include "support/bar_error_report.h"

#include <baslo/baslo.h>
#include <skew/skew_rotation.h>
#include <telvar/telvar.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr const char* kModule = "pdf417";
// The least share of dark pixels in a fragment's height times thickness; it is asked for only when
// the field's skew is at most 2 either way.
constexpr double kMinDensity = 0.8;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// Draws the A-B lines (ideal: A'-B') of the fragments as one group.
template <typename Ends>
void DrawGroup(const char* title, uint32_t colour, int32_t count, Ends ends)
{
    SkarboServices* services = BarRecogServices();
    SkarboTreeNode* root = BarRecogRoot();
    if (BarTreeSkip(services, root))
        return;
    if (services->log)
        services->log("%s", title);
    if (services->drawLine)
        for (int32_t i = 0; i < count; ++i) {
            // The ends are worked out only when there is a drawLine to take them, and it gets the
            // addresses of these local copies.
            auto [from, to] = ends(i);
            services->drawLine(&from, &to, 0, colour, 3, root);
        }
    if (services->wait)
        services->wait(root);
    if (services->endLines)
        services->endLines(root);
}

tagPoint16 Point(tagTelvarPoint p) { return {p.x, p.y}; }

// The ideal ends and box of a fragment of a turned field.
void Deskew(BarFragment& f, int skew)
{
    // Only the ideal ends are turned; a, b and box stay in page coordinates, so both views of the
    // fragment remain usable.
    Point16Rotate(&f.idealA, -skew);
    Point16Rotate(&f.idealB, -skew);
    const int t = RoundHalfAway(f.thickness);
    // The box is as wide as the fragment is thick, centred on the middle of the axis, however
    // slanted the axis is. Ideal ends at x 100 and 104 with thickness 6 give left (204 - 6) >> 1 =
    // 99 and right 105.
    const int left = (f.idealA.x + f.idealB.x - t) >> 1;
    f.idealBox.left = static_cast<int16_t>(left);
    f.idealBox.right = static_cast<int16_t>(left + t);
    f.idealBox.top = std::min(f.idealA.y, f.idealB.y);
    f.idealBox.bottom = std::max(f.idealA.y, f.idealB.y);
}

// h and w measure the fragment's box in the page, not its ideal box, while the overlap and slant
// tests use ideal coordinates.
bool InZone(const BarFragment& f, const tagRect16& zone, double h, double w, float factor)
{
    const tagRect16& r = f.idealBox;
    const int across = std::min(r.bottom, zone.bottom) - std::max(r.top, zone.top);
    // More than half of the height must lie in the zone. Written as a negated comparison, it also
    // turns away a box without height, as 0 > 0 is false.
    if (!(across > 0.5 * (r.bottom - r.top)))
        return false;
    const int beside = std::min(r.right, zone.right) - std::max(r.left, zone.left);
    // A negative value is a gap between box and zone. At 300 dpi the limit is -2, so a gap of 1
    // pixel still passes and one of 2 does not; at 600 dpi the limit is -4.
    if (!(beside > RoundHalfAway(-2.0 * factor)))
        return false;
    const int dy = std::abs(f.idealA.y - f.idealB.y);
    const double slant = dy == 0 ? 0 : std::abs(f.idealA.x - f.idealB.x) / static_cast<double>(dy);
    // A slant of 0.2 or more is forgiven only in a squat fragment. Since FilterFieldFragments has
    // already dropped h / w up to 1.75 for other codes, this exception can help only PDF417, whose
    // limit there is 0.8.
    return slant < 0.2 || h / w < 1.75;
}

// The image-access object the page reader reads.
ImxsReader* gBound = nullptr;

void ConsoleLine(int line) { basloConsole("*** File %s, line %d", kModule, line); }

// The access table's functions carry no object argument, so they reach the reader through gBound
// and answer 0 while none is bound. A null info opens the image without describing it.
int16_t BoundOpen(tagBarImageInfo* info)
{
    if (!gBound || !gBound->Open(nullptr)) {
        ConsoleLine(__LINE__);
        return 0;
    }
    if (info) {
        const ImxsInfo& d = gBound->Info();
        *info = tagBarImageInfo{static_cast<uint16_t>(d.height), static_cast<uint16_t>(d.width),
                                static_cast<uint16_t>(d.bytesPerLine), static_cast<uint16_t>(d.reserved1),
                                static_cast<uint16_t>(d.dpiX), static_cast<uint16_t>(d.dpiY), d.invert, 0,
                                static_cast<uint16_t>(d.reserved2), static_cast<uint16_t>(d.reserved3)};
    }
    return 1;
}

int16_t BoundRead(uint8_t* buffer, int32_t bytes)
{
    return gBound ? static_cast<int16_t>(gBound->Read(buffer, bytes)) : 0;
}

int16_t BoundGet(uint8_t* buffer, int32_t first, int32_t count)
{
    return gBound ? static_cast<int16_t>(gBound->ReadLines(buffer, first, count)) : 0;
}

int16_t BoundClose() { return gBound ? static_cast<int16_t>(gBound->Close()) : 0; }

// The table itself never changes; BindImageReader only swaps the object behind it, so a table
// handed out earlier follows the newest binding.
const tagImageAccess kBoundReader{BoundOpen, BoundRead, BoundGet, BoundClose};

// Zeroed upload entries, freed on every way out.
struct UploadLines {
    void* lines = nullptr;
    ~UploadLines() { basloFree(lines); }
    // A count of zero succeeds with lines left null, so false means only that memory ran out.
    bool Make(int count)
    {
        if (count <= 0)
            return true;
        const size_t bytes = static_cast<size_t>(count) * kTelvarUploadEntry;
        lines = basloMalloc(bytes);
        if (lines)
            std::memset(lines, 0, bytes);
        return lines != nullptr;
    }
};

} // namespace

bool GetFieldFragments(const tagBarField* field, BarFragment** fragments, int32_t* count, int kind)
{
    const tagTelvarFragment* source = TelvarGetFragments(kind);
    // Without a source the count is taken as 0, and the filter then reports nothing kept.
    return FilterFieldFragments(field, source, source ? TelvarGetFragCount(kind) : 0, kind, fragments, count);
}

bool FilterFieldFragments(const tagBarField* field, const tagTelvarFragment* source, int32_t available, int kind,
                          BarFragment** fragments, int32_t* count)
{
    *fragments = nullptr;
    *count = 0;
    const float factor = BarResolutionFactor();
    // The height must exceed 40 pixels at 300 dpi; at 200 dpi the limit is 26.67, rounded to 27.
    const int minLength = RoundHalfAway(40.0 * factor);
    const double minSteep = field->code == BAR_PDF417 ? 0.8 : 1.75;
    DrawGroup("Original Fragments from Telvar", 255, available, [&](int32_t i) {
        return std::pair{Point(source[i].a), Point(source[i].b)};
    });
    // There is room for every fragment, and for one when there are none, so a null result means
    // lack of memory. The array goes to the caller even when nothing is kept, and must be freed
    // then too.
    auto* kept = static_cast<BarFragment*>(basloMalloc(sizeof(BarFragment) * std::max<int32_t>(available, 1)));
    if (!kept) {
        BarSetErrorCode(BAR_ERR_MEMORY);
        return false;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < available; ++i) {
        // Lying lines come with x and y swapped; the extractor's own array
        // stays as it is for the next field.
        tagTelvarFragment t = source[i];
        if (kind == 1)
            for (tagTelvarPoint* p : {&t.leftTop, &t.rightBottom, &t.a, &t.b})
                std::swap(p->x, p->y);
        const double h = t.rightBottom.y - t.leftTop.y;
        // At least 1, so that a box without width does not divide by zero below.
        const double w = std::max(1, t.rightBottom.x - t.leftTop.x);
        if ((t.a.x == 0 && t.a.y == 0) || h <= minLength || h / w <= minSteep)
            continue;
        // A box 100 high with thickness 5 needs more than 400 dark pixels. In a field turned
        // further, the upright height no longer stands for the bar's length, so the test is left
        // out.
        if (std::abs(field->skew) <= 2 && !(t.darkPixels / (h * t.thickness) > kMinDensity))
            continue;
        BarFragment f{};
        f.number = t.number;
        f.darkPixels = t.darkPixels;
        f.box = {t.leftTop.x, t.leftTop.y, t.rightBottom.x, t.rightBottom.y};
        f.a = f.idealA = Point(t.a);
        f.b = f.idealB = Point(t.b);
        f.centreX = t.centreX;
        f.centreY = t.centreY;
        f.slope = t.slope;
        f.thickness = t.thickness;
        f.idealBox = f.box;
        f.cluster = -1;
        // With no skew the ideal ends and box stay equal to those in the page, as set above.
        if (field->skew != 0)
            Deskew(f, field->skew);
        if (InZone(f, field->zone, h, w, factor))
            kept[n++] = f;
    }
    *fragments = kept;
    *count = n;
    DrawGroup("Filtered Fragments in image coords", 65280, n, [&](int32_t i) {
        return std::pair{kept[i].a, kept[i].b};
    });
    DrawGroup("Filtered Fragments in ideal coords", 16711680, n, [&](int32_t i) {
        return std::pair{kept[i].idealA, kept[i].idealB};
    });
    return n > 0;
}

const tagImageAccess* BindImageReader(ImxsReader* reader)
{
    gBound = reader;
    return &kBoundReader;
}

bool FlipDibRows(DibInfo* dib)
{
    // A null dib is caught before the holder is asked anything. A bitmap already top-down is left
    // alone, which lets the same field image be run again after an earlier flip.
    const DibHolder holder(dib);
    if (!dib || holder.TopDown())
        return dib != nullptr;
    // Only the info header can say top-down.
    if (holder.IsCore())
        return false;
    const int32_t rows = holder.Height(), bytes = holder.BytesPerLine();
    if (bytes < 1)
        return false;
    std::vector<uint8_t> row;
    try {
        // The spare row is obtained before any row moves, so a failure leaves the bitmap as it
        // was.
        row.resize(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Rows are swapped in pairs from the outside in: of 5 rows, 0 changes with 4 and 1 with 3, and
    // the middle one stays.
    for (int32_t i = 0; i < rows / 2; ++i) {
        auto* upper = const_cast<uint8_t*>(holder.Line(i));
        auto* lower = const_cast<uint8_t*>(holder.Line(rows - 1 - i));
        std::memcpy(row.data(), upper, row.size());
        std::memcpy(upper, lower, row.size());
        std::memcpy(lower, row.data(), row.size());
    }
    const int32_t height = -rows;
    // Offset 8 is the height in the info header, where a negative value means top-down. It must
    // change together with the rows, or the picture would be read upside down.
    std::memcpy(reinterpret_cast<uint8_t*>(dib) + 8, &height, sizeof height);
    return true;
}

int WithFieldLines(tagBarField* field, const std::function<int()>& read)
{
    DibImxsReader object(field->bwImage, false);
    const tagImageAccess* reader = BindImageReader(&object);
    // Releases the binding on every way out.
    struct Unbind {
        // Declared after object, this is destroyed before it, so gBound never points to a reader
        // that is gone.
        ~Unbind() { BindImageReader(nullptr); }
    } unbind;
    const DibHolder holder(field->bwImage);
    const int dpiX = field->bwImage ? holder.DpiX() : 0, dpiY = field->bwImage ? holder.DpiY() : 0;
    // This comes before TelvarPageStart, so leaving here needs no TelvarPageFinish.
    if (!FlipDibRows(field->bwImage))
        return -1000;
    TelvarPageStart(reader);
    const FieldLineLengths lengths{MinLineLength(dpiX, kMinBarLength), MinLineLength(dpiY, kMinLyingLength)};
    int count0 = 0, count1 = 0;
    TelvarExtractLines(lengths.bars, lengths.lying, &count0, &count1);
    // The skew is settled before read runs, because the filter turns fragments by field->skew and
    // would otherwise use the unknown value as an angle.
    if (field->skew == kSkewUnknown && ResolveUnknownSkew(field, lengths, count0, count1) == SkewMeasure::NoMemory) {
        TelvarPageFinish();
        return -2000;
    }
    const int result = read();
    TelvarPageFinish();
    return result;
}

int MinLineLength(int dpi, int at300)
{
    // Multiplying first keeps the precision: 200 dpi and 70 give 14000 / 300 = 46, cut down to a
    // whole pixel.
    return dpi > 0 ? dpi * at300 / 300 : at300;
}

SkewMeasure ResolveUnknownSkew(tagBarField* field, FieldLineLengths lengths, int count0, int count1)
{
    // Set first, so that each early return below leaves an upright field instead of kSkewUnknown.
    field->skew = 0;
    UploadLines lines0, lines1;
    if (!lines0.Make(count0) || !lines1.Make(count1))
        return SkewMeasure::NoMemory;
    tagTelvarUpload upload{};
    upload.lines0 = lines0.lines;
    upload.count0 = count0;
    upload.lines1 = lines1.lines;
    upload.count1 = count1;
    // The upload is made even for a single line, but its skew is taken only when there are two or
    // more lines of both kinds together.
    if (TelvarUpload(&upload, lengths.bars, lengths.lying) == 0 || count0 + count1 <= 1)
        return SkewMeasure::NoneMeasured;
    field->skew = upload.skew;
    return SkewMeasure::Measured;
}

int ExtractFieldFragments(tagBarField* field, BarFragment** fragments, int32_t* count)
{
    *fragments = nullptr;
    *count = 0;
    // Running out of memory for the fragment array also gives 0 here; only the last error tells it
    // from a page without bars.
    return WithFieldLines(field, [&] { return GetFieldFragments(field, fragments, count, 0) ? 1 : 0; });
}

int32_t BarFieldFragmentStage(const tagBarField* field, int kind, BarFragment** fragments)
{
    int32_t count = 0;
    GetFieldFragments(field, fragments, &count, kind);
    return count;
}
