#include "support/bar_sort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kStackEntries = 300;

struct Part {
    char* lo;
    int count;
};

// One part sorted down to its smaller halves; the larger halves go on the
// stack. A part is never smaller than half of the one it came from, so the
// stack holds at most log2(count) + 1 entries.
class Sorter {
public:
    Sorter(int size, BarCompare compare) : size_(size), compare_(compare) {}

    void Sort(char* base, int count)
    {
        Push({base, count});
        while (top_ > 0) {
            Part part = stack_[--top_];
            while (part.count >= 2)
                part = Split(part);
        }
    }

private:
    char* At(char* lo, int i) const { return lo + static_cast<std::ptrdiff_t>(i) * size_; }
    int Compare(const char* a, const char* b) const { return compare_(a, b); }
    void Swap(char* a, char* b) const { BarSwap(a, b, size_); }

    void Push(Part part)
    {
        // Unreachable by the bound above; a part that would not fit is
        // sorted here rather than left unsorted.
        if (top_ == kStackEntries) {
            Sorter(size_, compare_).Sort(part.lo, part.count);
            return;
        }
        stack_[top_++] = part;
    }

    // The part's smaller half to go on with; its larger half is pushed.
    // Parts of 2 and 3 are finished here and give an empty part.
    Part Split(Part part)
    {
        char* lo = part.lo;
        const int n = part.count;
        if (n == 2) {
            if (Compare(lo, At(lo, 1)) > 0)
                Swap(lo, At(lo, 1));
            return {lo, 0};
        }
        char* hi = At(lo, n - 1);
        char* c = At(lo, n / 2);
        if (Compare(c, hi) > 0)
            Swap(c, hi);
        if (Compare(c, lo) > 0)
            Swap(c, lo);
        else if (Compare(lo, hi) > 0)
            Swap(lo, hi);
        // The median of the three now stands at lo.
        if (n == 3) {
            Swap(lo, c);
            return {lo, 0};
        }
        char* i = lo + size_;
        char* j = hi;
        while (i < j) {
            if (Compare(i, lo) < 0) {
                i += size_;
                continue;
            }
            while (i < j) {
                if (Compare(lo, j) > 0) {
                    Swap(i, j);
                    i += size_;
                    j -= size_;
                    break;
                }
                j -= size_;
            }
        }
        if (Compare(i, lo) < 0)
            Swap(i, lo);
        const int k = static_cast<int>((i - lo) / size_);
        const Part left{lo, k};
        const Part right{i, n - k};
        if (left.count >= right.count) {
            Push(left);
            return right;
        }
        Push(right);
        return left;
    }

    int size_;
    BarCompare compare_;
    Part stack_[kStackEntries];
    int top_ = 0;
};

template <typename T>
int Ascending(T a, T b)
{
    return a < b ? -1 : 1;
}

template <typename T>
T Load(const void* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

int16_t FrameBox(const void* element, int field)
{
    const char* frame = Load<const char*>(element);
    return Load<int16_t>(frame + kBarFrameBoxOffset + field * sizeof(int16_t));
}

constexpr int kLeft = 0;
constexpr int kTop = 1;

} // namespace

void BarSort(void* base, int count, int size, BarCompare compare)
{
    if (!base || count < 2 || size <= 0 || !compare)
        return;
    Sorter(size, compare).Sort(static_cast<char*>(base), count);
}

void BarSwap(void* a, void* b, int size)
{
    if (a == b || size <= 0)
        return;
    std::swap_ranges(static_cast<char*>(a), static_cast<char*>(a) + size, static_cast<char*>(b));
}

int BarCompareInt16(const void* a, const void* b) { return Ascending(Load<int16_t>(a), Load<int16_t>(b)); }
int BarCompareUInt16(const void* a, const void* b) { return Ascending(Load<uint16_t>(a), Load<uint16_t>(b)); }
int BarCompareInt32(const void* a, const void* b) { return Ascending(Load<int32_t>(a), Load<int32_t>(b)); }
int BarCompareFloat(const void* a, const void* b) { return Ascending(Load<float>(a), Load<float>(b)); }

int BarCompareFrameLeft(const void* a, const void* b) { return Ascending(FrameBox(a, kLeft), FrameBox(b, kLeft)); }
int BarCompareFrameTop(const void* a, const void* b) { return Ascending(FrameBox(a, kTop), FrameBox(b, kTop)); }
int BarCompareFrameLeftDescending(const void* a, const void* b)
{
    return Ascending(FrameBox(b, kLeft), FrameBox(a, kLeft));
}
int BarCompareFrameTopDescending(const void* a, const void* b)
{
    return Ascending(FrameBox(b, kTop), FrameBox(a, kTop));
}
