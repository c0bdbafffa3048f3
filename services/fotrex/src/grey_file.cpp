// Raw grey files: the document header, the image's size and depth, its rows.

#include <cstring>
#include <new>
#include <vector>

#include "fotrex/grey2xx.h"
#include "grulen/bin_doc.h"
#include "grulen/error_codes.h"

namespace {

#pragma pack(push, 1)
// Goes to and from the file as raw bytes directly after the document header, so the field order
// and the asserted size of 10 bytes are part of the format.
struct GreyFileSize {
    Word16 width;
    Word16 height;
    Word16 bits;
    Word16 xDpi;
    Word16 yDpi;
};
#pragma pack(pop)
static_assert(sizeof(GreyFileSize) == 10);

// The header as a record: no library object may be alive when a file call
// fails, or its death would report the failure as one nobody took.
tagBinDocHeader greyFileHeader()
{
    return BinDoc(kGreyFileType, kGreyFileVersion, 0x4949, "Rus Win").Header();
}

bool sameHeader(const tagBinDocHeader& a, const tagBinDocHeader& b)
{
    // Only type, version and byte order decide; a difference elsewhere in the header does not
    // refuse the file.
    return std::memcmp(a.type, b.type, sizeof a.type) == 0 && a.version == b.version && a.byteOrder == b.byteOrder;
}

int fail(short code)
{
    GrulenObject::SetError(code);
    return 0;
}

} // namespace

// Everything is read into local variables and a local raster, and Adopt comes last, so a failed
// read leaves the present image and its zone as they were.
int TGrey2xx::read(BinFile& file)
{
    if (!file.IsReady())
        return fail(ER_NOTREADY);
    tagBinDocHeader header{};
    GreyFileSize size{};
    if (!file.bRead(&header, sizeof header) || !file.bRead(&size, sizeof size))
        return 0;
    if (!sameHeader(header, greyFileHeader()))
        return fail(ER_FORMAT);
    const int32_t width = size.width, height = size.height;
    if (width < 1 || height < 1 || width > fotrex::kMaxSide || height > fotrex::kMaxSide ||
        (size.bits != 1 && size.bits != 8))
        return fail(ER_STRUCTURE);
    // The size is checked against what is left of the file before memory is taken, so a short file
    // claiming huge sides costs no allocation. A 1-bit image of 10 x 3 needs 2 * 3 = 6 bytes;
    // surplus bytes at the end are accepted.
    const uint64_t rowBytes = fotrex::PackedRowBytes(width, size.bits);
    const int32_t here = file.Tell();
    const int32_t length = file.FileLength();
    if (here < 0 || length < here || uint64_t(length - here) < rowBytes * uint64_t(height))
        return fail(ER_STRUCTURE);

    fotrex::GreyRaster raster;
    if (!raster.Allocate(width, height, size.bits))
        return fail(ER_NOMEMORY);
    if (!file.blRead(raster.pixels.data(), uint32_t(raster.pixels.size())))
        return 0;
    // The file may hold set bits after the last pixel, while a raster promises zeros there.
    for (int32_t y = 0; y < height; ++y)
        fotrex::ClearPadding(raster.Row(y), width, size.bits);
    raster.xDpi = size.xDpi;
    raster.yDpi = size.yDpi;
    Adopt(std::move(raster));
    return 1;
}

int TGrey2xx::GreyFileBytes(std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    if (isEmpty())
        return 0;
    const tagBinDocHeader header = greyFileHeader();
    const GreyFileSize size{Word16(Width()), Word16(Height()), Word16(Bits()), XDpi(), YDpi()};
    try {
        // Reserving the full size up front keeps the one possible allocation failure inside the
        // try; the inserts below then fit without growing the vector.
        bytes.reserve(sizeof header + sizeof size + pixels_.pixels.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(&header);
    const auto* s = reinterpret_cast<const uint8_t*>(&size);
    bytes.insert(bytes.end(), h, h + sizeof header);
    bytes.insert(bytes.end(), s, s + sizeof size);
    bytes.insert(bytes.end(), pixels_.pixels.begin(), pixels_.pixels.end());
    return 1;
}

int TGrey2xx::write(BinFile& file)
{
    std::vector<uint8_t> bytes;
    // GreyFileBytes returns 0 both for an empty image and for lack of memory, and isEmpty tells
    // the two apart. The whole document is built before the file is touched, so neither case
    // leaves a partial write.
    if (!GreyFileBytes(bytes))
        return fail(isEmpty() ? ER_NOTREADY : ER_NOMEMORY);
    if (!file.IsReady())
        return fail(ER_NOTREADY);
    return file.blWrite(bytes.data(), uint32_t(bytes.size()));
}
