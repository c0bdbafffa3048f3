#include "grulen/from_gtif.h"

#include "grulen/assert_report.h"
#include "gtif_layout.h"

using namespace grulen::detail;

namespace {

// Reads the parts of a TIFF file that the tag table points at, each checked
// against the file's length before any byte moves. Sets no error code: the
// parser answers every failure with ER_STRUCTURE.
class TifSource {
public:
    explicit TifSource(BinFile& f) : file(f), length(f.FileLength()) {}

    bool fetch(uint32_t offset, void* p, Word16 n)
    {
        return holds(offset, n) && file.lSeek(int32_t(offset), 0) == int32_t(offset) && file.Read(p, n) == n;
    }
    // True when bytes offset .. offset + n - 1 lie within the file.
    bool holds(uint32_t offset, uint64_t n) const { return length >= 0 && offset + n <= uint64_t(length); }

private:
    BinFile& file;
    int32_t length;
};

// A SHORT sits in the low two bytes of the value field; anything else is
// taken whole.
uint32_t scalarOf(const tagTifEntry& e)
{
    return e.type == TIF_SHORT ? e.value & 0xFFFF : e.value;
}

// dpi from the RATIONAL at offset: numerator over denominator, both signed.
bool resolutionAt(TifSource& src, uint32_t offset, uint16_t& dpi)
{
    int32_t r[2];
    if (!src.fetch(offset, r, sizeof r) || r[1] == 0)
        return false;
    dpi = uint16_t(int64_t(r[0]) / r[1]);
    return true;
}

struct Parse {
    ImageInfo info{};
    uint32_t strip = 0;
    uint32_t stripBytes = 0;
    bool hasStripBytes = false;

    bool take(TifSource& src, const tagTifEntry& e)
    {
        const uint32_t v = scalarOf(e);
        switch (e.tag) {
        case TIF_IMAGE_WIDTH:
            if (v > 0xFFFF)
                return false;
            info.width = info.bytesPerRow = uint16_t(v);
            return true;
        case TIF_IMAGE_LENGTH:
            if (v > 0xFFFF)
                return false;
            info.height = uint16_t(v);
            return true;
        case TIF_BITS_PER_SAMPLE:
            info.bitsPerPixel = 8;
            return e.count <= 1 && v == 8;
        case TIF_COMPRESSION:
            return e.count <= 1 && v <= 1;
        case TIF_PHOTOMETRIC:
            info.photometric = uint8_t(v);
            return e.count <= 1 && v <= 1;
        case TIF_STRIP_OFFSETS:
            strip = v;
            return e.count <= 1;
        case TIF_ORIENTATION:
            // Rows handed out as stored are the page only when it is stored
            // upright; a page stored turned or mirrored is another layout.
            return e.count <= 1 && v == 1;
        case TIF_SAMPLES_PER_PIXEL:
            return e.count <= 1 && v == 1;
        case TIF_STRIP_BYTE_COUNTS:
            stripBytes = v;
            hasStripBytes = true;
            return e.count <= 1;
        case TIF_X_RESOLUTION:
            return resolutionAt(src, e.value, info.xDpi);
        case TIF_Y_RESOLUTION:
            return resolutionAt(src, e.value, info.yDpi);
        default:
            return true;
        }
    }

    // The whole image must be there, in a strip the file holds.
    bool complete(const TifSource& src) const
    {
        const uint64_t pixels = uint64_t(info.width) * info.height;
        return strip != 0 && pixels != 0 && info.bitsPerPixel == 8 && (!hasStripBytes || stripBytes >= pixels) &&
               src.holds(strip, pixels);
    }
};

} // namespace

FromGTif::FromGTif(const char* path)
{
    if (!Open(path, OP_READ))
        return;
    if (!parse()) {
        SetErr(ER_STRUCTURE);
        BinFile::Close();
        stripOffset = 0;
        info = ImageInfo{};
    }
}

FromGTif::~FromGTif() = default;

bool FromGTif::parse()
{
    TifSource src(*this);
    uint16_t head[4];
    if (!src.fetch(0, head, sizeof head) || head[0] != kTifLittleEndian || head[1] != kTifVersion)
        return false;
    const uint32_t ifd = head[2] | uint32_t(head[3]) << 16;
    uint16_t entries = 0;
    if (!src.fetch(ifd, &entries, sizeof entries))
        return false;
    Parse p;
    for (uint32_t i = 0; i < entries; ++i) {
        tagTifEntry e;
        if (!src.fetch(uint32_t(ifd + 2 + 12 * i), &e, sizeof e) || !p.take(src, e))
            return false;
    }
    if (!p.complete(src))
        return false;
    stripOffset = p.strip;
    info = p.info;
    return true;
}

bool FromGTif::ready()
{
    if (IsReady())
        return true;
    SetErr(ER_NOTREADY);
    GRULEN_REPORT("0");
    return false;
}

int FromGTif::GetParams(ImageInfo& out)
{
    if (!IsReady()) {
        SetErr(ER_INTERNAL);
        GRULEN_REPORT("0");
        return 0;
    }
    out = info;
    return 1;
}

int FromGTif::readRun(uint32_t offset, unsigned char* buf, uint32_t n)
{
    // The strip lies within the file, and the file within 31 bits.
    return blSeek(int32_t(offset), 0) && blRead(buf, n);
}

int FromGTif::readRows(unsigned char* buf, int32_t first, int32_t n)
{
    if (!ready())
        return 0;
    if (!buf || first < 0 || n < 1 || first + n > info.height) {
        SetErr(ER_WRONGCALL);
        GRULEN_REPORT("0");
        return 0;
    }
    return readRun(stripOffset + uint32_t(first) * info.bytesPerRow, buf, uint32_t(n) * info.bytesPerRow);
}

int FromGTif::readRect(unsigned char* buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!ready())
        return 0;
    if (!buf || x0 < 0 || y0 < 0 || x0 > x1 || y0 > y1 || x1 >= info.width || y1 >= info.height) {
        SetErr(ER_WRONGCALL);
        GRULEN_REPORT("0");
        return 0;
    }
    const uint32_t w = uint32_t(x1 - x0 + 1), stride = info.bytesPerRow;
    if (w == stride)
        return readRows(buf, y0, y1 - y0 + 1);
    for (int32_t y = y0; y <= y1; ++y, buf += w)
        if (!readRun(stripOffset + uint32_t(y) * stride + uint32_t(x0), buf, w))
            return 0;
    return 1;
}

int FromGTif::GetPortion(unsigned char* buf, short first, short n)
{
    return readRows(buf, first, n);
}

int FromGTif::GetPortion(unsigned char* buf, const IRange& rows)
{
    return readRows(buf, rows.lo, int32_t(rows.hi) - rows.lo + 1);
}

int FromGTif::GetPortion(unsigned char* buf, short x0, short y0, short x1, short y1)
{
    return readRect(buf, x0, y0, x1, y1);
}

int FromGTif::GetPortion(unsigned char* buf, const IRect& r)
{
    return readRect(buf, r.left, r.top, r.right, r.bottom);
}

int FromGTif::GetPortion(unsigned char* buf, const IRange& x, const IRange& y)
{
    return GetPortion(buf, IRect(x, y));
}
