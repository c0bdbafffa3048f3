/*
 * Translates between a record of callbacks that delivers lines and the reader interface with Open,
 * GetInfo, Read and Close. XImageAccess checks the record on Open, then fetches one line at a time
 * and brings it into the reader's row form. XImxs2TImageAccess goes the other way: it takes the
 * source's description once, in its constructor, and its callbacks find the object again through
 * the record's context. Rows can be read only between a successful Open and the Close after it.
 */
#include "no_throw.h"
#include "pixels.h"
#include "reader_rows.h"

#include <pexlo/image_access.h>
#include <pexlo/xdib_api.h>

#include <algorithm>
#include <cstring>

namespace {

// A provider may pad its lines as it likes, within reason: at most this
// much beyond four bytes a pixel.
constexpr uint32_t kLineSlack = 64;

} // namespace

XImageAccess::XImageAccess(tagImageAccess* access) : access_(access) {}

XImageAccess::~XImageAccess() { Close(); }

// All checks come before the first change to info_, so a refused record leaves the former
// description in place.
bool XImageAccess::DescribeRecord()
{
    const tagImageAccess& a = *access_;
    const pexlo::DibShape shape{a.width, a.height, a.bitsPerPixel, a.xDpi, a.yDpi};
    if (a.size != sizeof(tagImageAccess) || !a.GetLine || !pexlo::DibShapeAllowed(shape))
        return false;
    // Computed in 64 bits so that a large width cannot wrap. For a width of 100 the limit is 464
    // bytes; at 24 bits the provider may then use 300 to 464 bytes a line.
    const uint64_t longest = uint64_t{4} * static_cast<uint64_t>(a.width) + kLineSlack;
    if (a.bytesPerLine < pexlo::PackedBytes(a.width, a.bitsPerPixel) || a.bytesPerLine > longest)
        return false;
    const uint32_t entries = pexlo::DibColorCount(a.bitsPerPixel);
    if (entries != 0 && (!a.colors || a.colorCount < 1 || a.colorCount > entries))
        return false;

    info_ = tagImxsInfo{};
    info_.width = a.width;
    info_.height = a.height;
    info_.bitsPerPixel = a.bitsPerPixel;
    info_.rowBytes = pexlo::DibRowBytes(a.width, a.bitsPerPixel);
    info_.xDpi = a.xDpi;
    info_.yDpi = a.yDpi;
    // The full palette size of the depth is reported even when the provider gave fewer colours;
    // the entries it left out keep the value of the reset above.
    info_.colorCount = entries;
    if (entries != 0)
        std::copy(a.colors, a.colors + a.colorCount, info_.colors);
    // Swapping the palette and inverting the bits in Read belong together. Doing one without the
    // other would exchange the two colours of the picture.
    invertMono_ = pexlo::MonoPaletteInverted(std::span<const RGBQUAD>(info_.colors, entries));
    if (invertMono_)
        std::swap(info_.colors[0], info_.colors[1]);
    // Sized by the provider's line, which may be longer than the row handed out. Allocating here
    // keeps a failure inside the guard in Open.
    line_.assign(a.bytesPerLine, 0);
    return true;
}

bool XImageAccess::Open(int mode)
{
    Close();
    if (!access_ || mode != IMXS_READ || !pexlo::NoThrow(false, [this] { return DescribeRecord(); }))
        return false;
    // The provider's Open callback is optional, and only a result of 1 counts as success. After a
    // failure open_ stays false, so the provider's Close is not called.
    open_ = !access_->Open || access_->Open(access_) == 1;
    return open_;
}

bool XImageAccess::GetInfo(tagImxsInfo& info)
{
    if (!open_)
        return false;
    info = info_;
    return true;
}

int32_t XImageAccess::Read(uint8_t* buffer, int32_t row, int32_t count)
{
    if (!open_ || !buffer || row < 0 || row >= info_.height || count < 1)
        return 0;
    const int32_t rows = std::min(count, info_.height - row);
    const std::size_t packed = pexlo::PackedBytes(info_.width, info_.bitsPerPixel);
    for (int32_t i = 0; i < rows; ++i) {
        // A line that fails ends the call with the number of rows already complete, which may be
        // 0.
        if (access_->GetLine(access_, row + i, line_.data(), static_cast<uint32_t>(line_.size())) != 1)
            return i;
        uint8_t* out = buffer + std::size_t{info_.rowBytes} * static_cast<std::size_t>(i);
        // Only the bytes that hold pixels are taken, since the provider's padding may be longer
        // than that of the target row.
        std::memcpy(out, line_.data(), packed);
        if (invertMono_)
            pexlo::InvertBytes(out, packed);
        // Must follow the inversion, which also flips the unused bits of the last pixel byte.
        pexlo::ClearRowPadding(out, info_.width, info_.bitsPerPixel, info_.rowBytes);
    }
    return rows;
}

void XImageAccess::Close()
{
    if (open_ && access_->Close)
        access_->Close(access_);
    open_ = false;
}

XImxs2TImageAccess::XImxs2TImageAccess(IImxs& source) : source_(source)
{
    if (source_.Open(IMXS_READ)) {
        valid_ = source_.GetInfo(info_);
        source_.Close();
    }
    record_.size = sizeof record_;
    // The record points back to this object, and its colours point into info_, so the object must
    // stay at its address for as long as the record is used. The source is held by reference and
    // must live as long.
    record_.context = this;
    record_.width = info_.width;
    record_.height = info_.height;
    record_.bitsPerPixel = info_.bitsPerPixel;
    record_.bytesPerLine = info_.rowBytes;
    record_.xDpi = info_.xDpi;
    record_.yDpi = info_.yDpi;
    record_.colorCount = info_.colorCount;
    record_.colors = info_.colorCount ? info_.colors : nullptr;
    record_.Open = &XImxs2TImageAccess::OpenLines;
    record_.GetLine = &XImxs2TImageAccess::GetLine;
    record_.Close = &XImxs2TImageAccess::CloseLines;
}

int XImxs2TImageAccess::OpenLines(tagImageAccess* self)
{
    return self && static_cast<XImxs2TImageAccess*>(self->context)->source_.Open(IMXS_READ) ? 1 : 0;
}

int XImxs2TImageAccess::GetLine(tagImageAccess* self, int32_t line, uint8_t* buffer, uint32_t size)
{
    // The source may fill a whole row, so a buffer shorter than the announced line length is
    // refused.
    if (!self || !buffer || size < self->bytesPerLine)
        return 0;
    return static_cast<XImxs2TImageAccess*>(self->context)->source_.Read(buffer, line, 1) == 1 ? 1 : 0;
}

void XImxs2TImageAccess::CloseLines(tagImageAccess* self)
{
    if (self)
        static_cast<XImxs2TImageAccess*>(self->context)->source_.Close();
}
