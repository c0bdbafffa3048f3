// Packed bitmaps read line by line.

#include "image/dib_reader.h"

#include <baslo/baslo.h>
#include <win/global_memory.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Takes apart a packed bitmap in memory (header, palette, rows) and hands out its lines. The free
// functions pick header fields from raw bytes by offset, DibHolder turns them into measures, and
// DibImxsReader checks those against the size of the memory block before it copies rows. Only Open
// makes that check, so the accessors and DibHolder rely on the memory holding the fields they
// read. Reads fail until Open has succeeded; Read advances a line counter that ReadLines neither
// uses nor changes.
constexpr const char* kModule = "dib2imgaccess";
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kCoreHeader = 12;

const uint8_t* Bytes(const void* dib) { return static_cast<const uint8_t*>(dib); }

template <class T>
T At(const void* dib, size_t offset)
{
    T value;
    // Copying the bytes avoids a misaligned access, since a field may lie at any offset.
    std::memcpy(&value, Bytes(dib) + offset, sizeof value);
    return value;
}

bool IsInfo(const void* dib) { return At<uint32_t>(dib, 0) == kInfoHeader; }

int32_t ByBitCount(int bits)
{
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int32_t Dpi(int32_t pelsPerMetre)
{
    if (pelsPerMetre <= 0)
        return 300;
    // Converts from pixels per metre by the 39.37 inches in a metre: 3780 gives 96.01, hence 96.
    return static_cast<int32_t>(pelsPerMetre / 39.37 + 0.5);
}

} // namespace

int32_t DibHdrWidth(const void* dib) { return IsInfo(dib) ? At<int32_t>(dib, 4) : At<uint16_t>(dib, 4); }

int32_t DibHdrHeight(const void* dib) { return IsInfo(dib) ? At<int32_t>(dib, 8) : At<uint16_t>(dib, 6); }

int32_t DibHdrColors(const void* dib)
{
    if (IsInfo(dib)) {
        const auto used = At<uint32_t>(dib, 32);
        return used ? static_cast<int32_t>(used) : ByBitCount(At<uint16_t>(dib, 14));
    }
    return ByBitCount(At<uint16_t>(dib, 10));
}

int32_t DibHdrPaletteBytes(const void* dib)
{
    // A colours-used field from elsewhere may hold anything.
    const int64_t bytes = int64_t(DibHdrColors(dib)) * (IsInfo(dib) ? 4 : 3);
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, INT32_MIN, INT32_MAX));
}

const uint8_t* DibHdrBits(const void* dib)
{
    // A one-bit info bitmap with both colours has its lines at 40 + 2 x 4 = 48, a core one at 12 +
    // 2 x 3 = 18.
    return Bytes(dib) + At<uint32_t>(dib, 0) + DibHdrPaletteBytes(dib);
}

bool IntArray::Resize(int32_t n)
{
    // The old values go first, so they are lost even when the allocation fails; count then stays
    // -1 and the array is invalid. New values start at zero.
    Release();
    if (n < 1) {
        count = n == 0 ? 0 : -1;
        return n == 0;
    }
    values = static_cast<int32_t*>(std::calloc(size_t(n), sizeof(int32_t)));
    if (!values)
        return false;
    count = n;
    return true;
}

bool IntArray::Set(int32_t i, int32_t v)
{
    if (!IsValid() || i < 0 || i >= count) {
        basloConsole("*** File %s, line %d", kModule, __LINE__);
        return false;
    }
    values[i] = v;
    return true;
}

bool IntArray::CopyFrom(const IntArray& from)
{
    // Copying onto itself must stop here, because Resize would free the values about to be copied.
    if (&from == this)
        return IsValid();
    if (!from.IsValid() || !Resize(from.count))
        return false;
    if (count > 0)
        std::memcpy(values, from.values, size_t(count) * sizeof(int32_t));
    return true;
}

void IntArray::Release()
{
    std::free(values);
    values = nullptr;
    count = -1;
}

bool DibHolder::IsCore() const { return dib_ && !IsInfo(dib_); }

int32_t DibHolder::Width() const { return dib_ ? DibHdrWidth(dib_) : 0; }

int32_t DibHolder::Height() const
{
    if (!dib_)
        return 0;
    // Widened because the negation of INT32_MIN does not fit in 32 bits; that height is reported
    // as INT32_MAX.
    const int64_t h = DibHdrHeight(dib_);
    return static_cast<int32_t>(std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
}

bool DibHolder::TopDown() const { return dib_ && DibHdrHeight(dib_) < 0; }

int32_t DibHolder::DpiX() const
{
    if (!dib_)
        return -1;
    return IsCore() ? 300 : Dpi(At<int32_t>(dib_, 24));
}

int32_t DibHolder::DpiY() const
{
    if (!dib_)
        return -1;
    return IsCore() ? 300 : Dpi(At<int32_t>(dib_, 28));
}

int32_t DibHolder::BytesPerLine() const
{
    // Lines are padded to whole 4-byte units: 33 one-bit pixels take 8 bytes, and 5 pixels of 24
    // bits take 16. The product is formed in 64 bits so that wide lines cannot overflow it.
    const int64_t bits = int64_t(Width()) * BitCount();
    return static_cast<int32_t>(std::min<int64_t>((bits + 31) / 32 * 4, INT32_MAX));
}

const uint8_t* DibHolder::Line(int32_t i) const
{
    // The index is not checked; Read and ReadLines keep it below the height.
    return DibHdrBits(dib_) + size_t(i) * size_t(BytesPerLine());
}

int32_t DibHolder::Compression() const { return dib_ && !IsCore() ? At<int32_t>(dib_, 16) : 0; }

int32_t DibHolder::Planes() const
{
    if (!dib_)
        return 0;
    return IsCore() ? At<uint16_t>(dib_, 8) : At<uint16_t>(dib_, 12);
}

int32_t DibHolder::BitCount() const
{
    if (!dib_)
        return 0;
    return IsCore() ? At<uint16_t>(dib_, 10) : At<uint16_t>(dib_, 14);
}

bool DibHolder::Palette(IntArray& out) const
{
    if (!dib_)
        return false;
    const int32_t colours = DibHdrColors(dib_);
    if (!out.Resize(colours))
        return false;
    const uint8_t* entry = Bytes(dib_) + At<uint32_t>(dib_, 0);
    const int step = IsCore() ? 3 : 4;
    for (int32_t i = 0; i < colours; ++i, entry += step) {
        // Bytes 10, 20, 30, 40 (hex) become 0x40302010. Core entries have only three bytes, so the
        // top byte stays 0, and the unsigned cast keeps a fourth byte of 128 or more from
        // overflowing the shift.
        int32_t value = entry[0] | entry[1] << 8 | entry[2] << 16;
        if (step == 4)
            value |= int32_t(uint32_t(entry[3]) << 24);
        out.values[i] = value;
    }
    return true;
}

DibImxsReader::~DibImxsReader()
{
    // Lines are copied straight from the caller's block, so when freeDib_ is false the caller must
    // keep it alive while reading and free it afterwards.
    if (freeDib_ && holder_.Dib())
        GlobalFree(GlobalHandle(holder_.Dib()));
}

int DibImxsReader::Fail(int line, int16_t code)
{
    basloConsole("*** File %s, line %d", kModule, line);
    lastError_ = code;
    return 0;
}

int DibImxsReader::Open(ImxsInfo* receiver)
{
    // Set in advance and not reset on success, so LastError tells something only after a call has
    // returned 0.
    lastError_ = kImxsFailed;
    const DibInfo* dib = holder_.Dib();
    if (open_ || !dib)
        return Fail(__LINE__, kImxsFailed);
    // Nothing beyond the size field is read before the block is known to
    // hold the header.
    const HGLOBAL block = GlobalHandle(dib);
    const uint64_t blockBytes = block ? GlobalSize(block) : 0;
    if (blockBytes < kCoreHeader)
        return Fail(__LINE__, kImxsFailed);
    const auto headerBytes = At<uint32_t>(dib, 0);
    if ((headerBytes != kInfoHeader && headerBytes != kCoreHeader) || blockBytes < headerBytes)
        return Fail(__LINE__, kImxsUnsupported);
    if (!holder_.IsCore() && (holder_.Compression() != 0 || holder_.Planes() != 1))
        return Fail(__LINE__, kImxsUnsupported);
    const int bits = holder_.BitCount();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(__LINE__, kImxsUnsupported);
    const int64_t width = holder_.Width(), rows = holder_.Height();
    // A colours-used value above INT32_MAX comes back negative; the unsigned cast turns it into a
    // large number again, which the limit of 256 refuses.
    const auto colours = static_cast<uint64_t>(static_cast<uint32_t>(DibHdrColors(dib)));
    if (width < 1 || rows < 1 || colours > 256)
        return Fail(__LINE__, kImxsFailed);
    const uint64_t lineBytes = (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
    // A one-bit info bitmap of 100 x 50 needs 40 + 8 + 16 x 50 = 848 bytes. Even the largest
    // 32-bit width and height keep this sum within 64 bits, so it cannot wrap and slip under the
    // block size.
    const uint64_t needed = headerBytes + colours * (holder_.IsCore() ? 3 : 4) + lineBytes * uint64_t(rows);
    if (needed > blockBytes || lineBytes > INT32_MAX)
        return Fail(__LINE__, kImxsFailed);

    info_.Reset();
    info_.height = int32_t(rows);
    info_.width = int32_t(width);
    info_.bitCount = bits;
    info_.planes = holder_.Planes();
    info_.bytesPerLine = int32_t(lineBytes);
    info_.dpiX = holder_.DpiX();
    info_.dpiY = holder_.DpiY();
    info_.invert = 255; // a set bit of a packed bitmap is white
    line_ = 0;
    if (receiver)
        *receiver = info_;
    // The receiver is filled by now, even if this fails. open_ is set last, so a failed palette
    // leaves the reader closed.
    if (!holder_.Palette(palette_))
        return Fail(__LINE__, kImxsFailed);
    open_ = true;
    return 1;
}

int DibImxsReader::Read(uint8_t* buffer, int32_t bytes)
{
    const int32_t lineBytes = info_.bytesPerLine;
    if (!open_ || !buffer || bytes < lineBytes)
        return Fail(__LINE__, kImxsBadRead);
    int32_t copied = 0;
    // With 16-byte lines and room for 50 bytes, three lines are copied and 48 is returned. After
    // the last line the result is 0 without an error being recorded.
    while (bytes - copied >= lineBytes && line_ < info_.height) {
        std::memcpy(buffer + copied, holder_.Line(line_), size_t(lineBytes));
        copied += lineBytes;
        ++line_;
    }
    return copied;
}

int DibImxsReader::ReadLines(uint8_t* buffer, int32_t first, int32_t count)
{
    // The sum is taken in 64 bits so that a large first and count cannot wrap. A count of 0 is
    // accepted and returns 0, the same value as a failure.
    if (!open_ || !buffer || first < 0 || count < 0 || int64_t(first) + count > info_.height)
        return Fail(__LINE__, kImxsBadRead);
    const size_t lineBytes = size_t(info_.bytesPerLine);
    const bool topDown = holder_.TopDown();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t fromTop = first + i;
        const int32_t stored = topDown ? fromTop : info_.height - 1 - fromTop;
        std::memcpy(buffer + size_t(i) * lineBytes, holder_.Line(stored), lineBytes);
    }
    return count;
}

int DibImxsReader::Close()
{
    // The bitmap, info and palette stay, so the reader can be opened again and then starts at the
    // first stored line.
    open_ = false;
    return 1;
}
