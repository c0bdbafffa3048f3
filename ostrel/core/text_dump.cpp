// Text pictures of small areas of 1-bit and grey bitmaps, for debugging.

#include "core/bmp.h"
#include "core/dib_check.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Appends text to a buffer of `size` bytes while it fits with the
// terminating zero; `used` counts that zero from the start.
class TextBuffer {
public:
    TextBuffer(char* buffer, int size) : buffer_(buffer), size_(size) {}

    bool Start()
    {
        if (used_ > size_)
            return false;
        buffer_[0] = '\0';
        return true;
    }

    bool Append(const char* text)
    {
        const size_t length = std::strlen(text);
        used_ += static_cast<int64_t>(length);
        if (used_ > size_)
            return false;
        std::memcpy(buffer_ + used_ - 1 - static_cast<int64_t>(length), text, length + 1);
        return true;
    }

private:
    char* buffer_;
    int64_t size_;
    int64_t used_ = 1;
};

// Cells are formatted with `format`; y counts from the top of the picture.
template <typename T>
bool Sprint(char* buffer, int size, DibInfo* dib, int x0, int y0, int x1, int y1, const char* format,
            int (*value)(const Bmp<T>&, int, int))
{
    TextBuffer text(buffer, size);
    if (!text.Start())
        return false;
    const Bmp<T> view(dib);
    const int right = std::min(x1, view.Width());
    const int bottom = std::min(y1, view.Height());
    for (int y = std::max(y0, 0); y < bottom; ++y) {
        for (int x = std::max(x0, 0); x < right; ++x) {
            char cell[16];
            std::snprintf(cell, sizeof cell, format, value(view, x, y));
            if (!text.Append(cell))
                return false;
        }
        if (!text.Append("\n"))
            return false;
    }
    return true;
}

int BitValue(const Bmp<BitPixel>& view, int x, int y)
{
    return BitTest(view.ConstRow(y), view.BitOffset() + x) ? 1 : 0;
}

int GreyValue(const Bmp<unsigned char>& view, int x, int y)
{
    return view.ConstRow(y)[x];
}

} // namespace

bool DibSprintBW(char* buffer, int size, void* dib, int x0, int y0, int x1, int y1)
{
    if (!buffer || !DibCheckDepth(dib, 1))
        return false;
    return Sprint(buffer, size, static_cast<DibInfo*>(dib), x0, y0, x1, y1, "%2d", BitValue);
}

bool DibSprintGrey(char* buffer, int size, void* dib, int x0, int y0, int x1, int y1)
{
    if (!buffer || !DibCheckDepth(dib, 8))
        return false;
    return Sprint(buffer, size, static_cast<DibInfo*>(dib), x0, y0, x1, y1, "%4d", GreyValue);
}
