#include "grulen/to_gtif.h"

#include <cstring>

#include "grulen/assert_report.h"
#include "gtif_layout.h"
#include "host.h"

#include <common/replace_file.h>

using namespace grulen::detail;

namespace {

bool writable(const ImageInfo& info)
{
    return info.bitsPerPixel == 8 && info.planes == 1 && info.bytesPerRow == info.width && info.width != 0 &&
           info.height != 0 && info.photometric <= 1;
}

tagTifEntry entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    return {tag, type, count, value};
}

tagGreyTifHead headOf(const ImageInfo& info)
{
    tagGreyTifHead h{};
    h.byteOrder = kTifLittleEndian;
    h.version = kTifVersion;
    h.ifdOffset = offsetof(tagGreyTifHead, entryCount);
    std::memcpy(h.software, kGreyTifSoftware, sizeof h.software);
    h.entryCount = kGreyTifEntries;
    const tagTifEntry entries[kGreyTifEntries] = {
        entry(TIF_NEW_SUBFILE_TYPE, TIF_LONG, 1, 0),
        entry(TIF_IMAGE_WIDTH, TIF_SHORT, 1, info.width),
        entry(TIF_IMAGE_LENGTH, TIF_SHORT, 1, info.height),
        entry(TIF_X_RESOLUTION, TIF_RATIONAL, 1, offsetof(tagGreyTifHead, xResolution)),
        entry(TIF_Y_RESOLUTION, TIF_RATIONAL, 1, offsetof(tagGreyTifHead, yResolution)),
        entry(TIF_SOFTWARE, TIF_ASCII, sizeof kGreyTifSoftware, offsetof(tagGreyTifHead, software)),
        entry(TIF_RESOLUTION_UNIT, TIF_SHORT, 1, 2), // inch
        entry(TIF_STRIP_OFFSETS, TIF_LONG, 1, kGreyTifStrip),
        entry(TIF_ROWS_PER_STRIP, TIF_LONG, 1, info.height),
        entry(TIF_SAMPLES_PER_PIXEL, TIF_SHORT, 1, 1),
        entry(TIF_BITS_PER_SAMPLE, TIF_SHORT, 1, 8),
        entry(TIF_PHOTOMETRIC, TIF_SHORT, 1, info.photometric),
        entry(TIF_COMPRESSION, TIF_SHORT, 1, 1), // none
        entry(TIF_STRIP_BYTE_COUNTS, TIF_LONG, 1, uint32_t(info.height) * info.width),
    };
    std::memcpy(h.entries, entries, sizeof h.entries);
    h.nextIfd = 0;
    h.xResolution[0] = info.xDpi;
    h.xResolution[1] = 1;
    h.yResolution[0] = info.yDpi;
    h.yResolution[1] = 1;
    return h;
}

} // namespace

ToGTif::ToGTif(const char* path, const ImageInfo& info)
{
    if (!writable(info)) {
        SetErr(ER_WRONGCALL);
        GRULEN_REPORT("0");
        return;
    }
    replacement = std::make_unique<common::FileReplacement>(path ? nativePath(path) : std::string());
    if (replacement->error() != 0) {
        SetErr(replacementStartError(replacement->error()));
        replacement.reset();
        return;
    }
    if (!Adopt(replacement->reopen(), OP_WRITE)) {
        replacement.reset();
        return;
    }
    LinesToWrite = info.height;
    rowLength = info.width;
    const tagGreyTifHead head = headOf(info);
    failed = !blWrite(&head, sizeof head);
}

ToGTif::~ToGTif()
{
    Close();
}

int ToGTif::AddPortion(const unsigned char* rows, short n)
{
    if (!IsReady() || failed) {
        SetErr(ER_NOTREADY);
        GRULEN_REPORT("0");
        return 0;
    }
    if (!rows || n < 0 || n > LinesToWrite) {
        SetErr(ER_WRONGCALL);
        GRULEN_REPORT("0");
        return 0;
    }
    // Up to 32767 rows of 65535 bytes: one count of 32 bits carries it all.
    if (!blWrite(rows, uint32_t(n) * rowLength)) {
        failed = true; // part of the rows may be on disk: no retry can mend it
        return 0;
    }
    LinesToWrite = uint16_t(LinesToWrite - n);
    return 1;
}

int ToGTif::Close()
{
    if (!replacement)
        return closed;
    const bool complete = LinesToWrite == 0 && !failed;
    if (!failed && LinesToWrite != 0)
        GRULEN_REPORT("LinesToWrite == 0");
    const bool flushed = BinFile::Close();
    closed = complete && flushed && replacement->commit() == 0;
    if (!closed && complete)
        SetErr(ER_WRITE);
    replacement.reset(); // a replacement not committed drops its partial file
    return closed;
}
