#include "grulen/hist.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "grulen/assert_report.h"
#include "hist_arith.h"

using grulen::detail::wrapAdd;

THist::THist() = default;

THist::THist(short n) : TagStack<int32_t>(uint32_t(std::max<short>(n, 0)), uint32_t(std::max<short>(n, 0)))
{
    // A block that could not be had leaves a volume without memory; the
    // histogram is then plainly one without counters.
    if (!Data) {
        Flush();
        return;
    }
    std::memset(Data, 0, Volume);
}

THist::THist(const THist& src) : TagStack<int32_t>()
{
    *this = src;
}

THist& THist::operator=(const THist& src)
{
    TagStack<int32_t>::operator=(src);
    return *this;
}

const int32_t* THist::counters(const char* what) const
{
    if (!Data || volume() == 0) {
        my_assert_fail(what, GRULEN_FILE_NAME, __LINE__);
        return nullptr;
    }
    return firstPtr();
}

int32_t* THist::counters(const char* what)
{
    return const_cast<int32_t*>(std::as_const(*this).counters(what));
}

void THist::Reset()
{
    if (int32_t* c = counters("firstPtr()"))
        std::memset(c, 0, volume() * sizeof *c);
}

// Returns how many bytes named a level beyond the last one.
uint32_t THist::countBytes(const unsigned char* p, uint32_t n)
{
    int32_t* c = firstPtr();
    const uint32_t levels = volume();
    uint32_t outside = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (p[i] < levels)
            c[p[i]] = wrapAdd(c[p[i]], 1);
        else
            ++outside;
    }
    return outside;
}

void THist::Collect(const unsigned char* buff, int32_t n)
{
    if (!buff) {
        GRULEN_REPORT("buff");
        return;
    }
    if (!counters() || n <= 0)
        return;
    if (countBytes(buff, uint32_t(n)) != 0)
        GRULEN_REPORT("level < volume()");
}

void THist::Collect(const tagBitmap* buff)
{
    if (!buff) {
        GRULEN_REPORT("buff");
        return;
    }
    if (!buff->bmBits) {
        GRULEN_REPORT("buff->bmBits");
        return;
    }
    if (!counters())
        return;
    const int32_t width = buff->bmWidth, height = buff->bmHeight, stride = buff->bmWidthBytes;
    if (width <= 0 || height <= 0)
        return;
    // Rows shorter than the width would make the last row run past the bits.
    if (stride < width) {
        GRULEN_REPORT("buff->bmWidthBytes >= buff->bmWidth");
        return;
    }
    const unsigned char* row = static_cast<const unsigned char*>(buff->bmBits);
    uint32_t outside = 0;
    for (int32_t y = 0; y < height; ++y, row += stride)
        outside += countBytes(row, uint32_t(width));
    if (outside != 0)
        GRULEN_REPORT("level < volume()");
}

int THist::Aggregate(const THist& src)
{
    int32_t* c = counters();
    const int32_t* s = src.counters("hArray");
    if (!c || !s)
        return 0;
    const uint32_t to = volume(), from = src.volume();
    if (to > from) {
        GRULEN_REPORT("0");
        return 0;
    }
    // Both volumes come from 16-bit sizes, so the products stay in 32 bits.
    for (uint32_t i = 0; i < from; ++i)
        c[i * to / from] = wrapAdd(c[i * to / from], s[i]);
    return 1;
}

int THist::Integrate(const THist& src, short from, short to)
{
    int32_t* c = counters();
    const int32_t* s = src.counters("srcArray");
    if (!c || !s)
        return 0;
    if (volume() != src.volume() || from < 0 || !holds(to) || from > to) {
        GRULEN_REPORT("0");
        return 0;
    }
    c[from] = s[from];
    for (int32_t j = from + 1; j < to; ++j)
        c[j] = wrapAdd(c[j - 1], s[j]);
    return 1;
}

int THist::GetRangeFromRange(int32_t& low, int32_t& high, short from, short to) const
{
    const int32_t* c = counters();
    if (!c)
        return 0;
    if (from < 0 || !holds(to) || from > to) {
        GRULEN_REPORT("0");
        return 0;
    }
    low = high = c[from];
    for (int32_t i = from + 1; i <= to; ++i) {
        low = std::min(low, c[i]);
        high = std::max(high, c[i]);
    }
    return 1;
}
