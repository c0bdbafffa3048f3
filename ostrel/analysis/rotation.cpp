// Rotation by whole quarter turns and three shears of the rest.

#include "analysis/rotation.h"

#include "analysis/packed_paths.h"
#include "analysis/shear.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
// A rest this small after the quarter turns moves no pixel of the largest
// page by 1/30000 of a pixel, far below the shears' 1/256: the quarter
// turns are made exactly instead.
constexpr double kNoRest = 1e-9;

struct Split {
    int quarters = 0; // 0 to 3
    double rest = 0;
};

// Angles within an eighth of a turn either way, every skew angle among
// them, are kept as given, so that their shears are those of the angle
// itself; others are brought into (-pi, pi] through their sine and cosine,
// which keep the turn of an angle of many turns.
Split SplitAngle(double angle)
{
    if (std::abs(angle) <= kQuarterTurn / 2)
        return {0, angle};
    const double turn = std::atan2(std::sin(angle), std::cos(angle));
    const long quarters = std::lround(turn / kQuarterTurn);
    const double rest = turn - static_cast<double>(quarters) * kQuarterTurn;
    return {static_cast<int>((quarters % 4 + 4) % 4), std::abs(rest) <= kNoRest ? 0.0 : rest};
}

// The rows of a view turned by whole quarter turns (0 to 3), the way a
// positive angle turns: row j of a view of W x H turned by one is its
// column j read from the bottom up, by two its row H - 1 - j read from the
// right, by three its column W - 1 - j read from the top down.
template <typename T>
struct TurnedRows {
    const Bmp<T>& view;
    int quarters;

    int Width() const { return quarters % 2 ? view.Height() : view.Width(); }
    int Height() const { return quarters % 2 ? view.Width() : view.Height(); }

    void Copy(int j, T* to) const
    {
        const int w = view.Width(), h = view.Height();
        switch (quarters) {
        case 0: std::memcpy(static_cast<void*>(to), view.ConstRow(j), sizeof(T) * static_cast<size_t>(w)); break;
        case 1:
            for (int i = 0; i < h; ++i)
                to[i] = view.ConstRow(h - 1 - i)[j];
            break;
        case 2: std::reverse_copy(view.ConstRow(h - 1 - j), view.ConstRow(h - 1 - j) + w, to); break;
        default:
            for (int i = 0; i < h; ++i)
                to[i] = view.ConstRow(i)[w - 1 - j];
        }
    }
};

struct Point {
    double x, y;
};

// Where the zone's centre c lies in the zone turned by `quarters`.
Point TurnedCentre(Point c, int width, int height, int quarters)
{
    switch (quarters) {
    case 1: return {height - 1 - c.y, c.x};
    case 2: return {width - 1 - c.x, height - 1 - c.y};
    case 3: return {c.y, width - 1 - c.x};
    default: return c;
    }
}

// A constant of a shear's offsets in whole pixels and a fraction; the
// whole is added after the offset is split, so that with no fraction an
// offset is its term alone, bit for bit.
struct Constant {
    int64_t whole;
    double fraction;
};

Constant ConstantOf(double x)
{
    const double whole = std::floor(x);
    return {static_cast<int64_t>(whole), x - whole};
}

ShearOffset Offset(double term, Constant constant)
{
    const ShearOffset split = SplitShearOffset(term + constant.fraction);
    return {split.whole + constant.whole, split.weight};
}

template <typename T>
std::unique_ptr<T[]> Pixels(int64_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]);
}

// Whether two views share memory (an output given that is the input).
template <typename T>
bool Overlap(const Bmp<T>& a, const Bmp<T>& b)
{
    const auto span = [](const Bmp<T>& v) {
        const auto* first = reinterpret_cast<const uint8_t*>(v.ConstRow(0));
        const auto* last = reinterpret_cast<const uint8_t*>(v.ConstRow(v.Height() - 1));
        return std::pair{std::min(first, last), std::max(first, last) + sizeof(T) * static_cast<size_t>(v.Width())};
    };
    const auto [a0, a1] = span(a);
    const auto [b0, b1] = span(b);
    return std::less<>()(a0, b1) && std::less<>()(b0, a1);
}

// D's rows from the turned zone's, moved by whole pixels: nothing to shear.
// Unless D is `apart` from the zone, its rows are made aside first.
template <typename T>
bool Place(const Bmp<T>& d, const TurnedRows<T>& rows, bool apart, int64_t dx, int64_t dy, const T& fill)
{
    const int w = rows.Width(), h = rows.Height(), wd = d.Width(), hd = d.Height();
    auto row = Pixels<T>(w);
    auto aside = apart ? nullptr : Pixels<T>(int64_t{wd} * hd);
    if (!row || (!apart && !aside))
        return false;
    const Bmp<T> placed = apart ? d : Bmp<T>(aside.get(), static_cast<int>(sizeof(T)) * wd, {0, 0}, {wd, hd});
    const int64_t from = std::clamp<int64_t>(-dx, 0, wd), to = std::clamp<int64_t>(w - dx, 0, wd);
    for (int j = 0; j < hd; ++j) {
        T* target = placed.Row(j);
        std::fill_n(target, wd, fill);
        if (const int64_t i = j + dy; i >= 0 && i < h && from < to) {
            rows.Copy(static_cast<int>(i), row.get());
            std::copy(row.get() + from + dx, row.get() + to + dx, target + from);
        }
    }
    for (int j = 0; !apart && j < hd; ++j)
        std::copy_n(placed.ConstRow(j), wd, d.Row(j));
    return true;
}

// The buffer the shears of the rest run through: rows of `margin` + D's
// width + `margin` columns, kept as a strip either side of a centre as wide
// as D. The centre is D itself where the buffer's rows are D's and D is not
// the input: then the buffer costs only its two strips, and the shears
// within D's width run where they ran when D alone held them.
template <typename T>
class Buffer {
public:
    bool Make(const Bmp<T>& d, int margin, int height, bool centreIsD)
    {
        const int width = d.Width(), step = static_cast<int>(sizeof(T)) * margin;
        sides_ = Pixels<T>(2 * int64_t{margin} * height);
        if (!sides_)
            return false;
        parts_[0] = Bmp<T>(sides_.get(), step, {0, 0}, {margin, height});
        parts_[2] = Bmp<T>(sides_.get() + int64_t{margin} * height, step, {0, 0}, {margin, height});
        if (centreIsD) {
            parts_[1] = d;
            return true;
        }
        centre_ = Pixels<T>(int64_t{width} * height);
        parts_[1] = Bmp<T>(centre_.get(), static_cast<int>(sizeof(T)) * width, {0, 0}, {width, height});
        return centre_ != nullptr;
    }

    const std::array<Bmp<T>, 3>& Parts() const { return parts_; }

    void Put(int row, const T* wide) const
    {
        for (const Bmp<T>& part : parts_) {
            std::memcpy(static_cast<void*>(part.Row(row)), wide, sizeof(T) * static_cast<size_t>(part.Width()));
            wide += part.Width();
        }
    }

    void Get(int row, T* wide) const
    {
        for (const Bmp<T>& part : parts_) {
            std::memcpy(static_cast<void*>(wide), part.ConstRow(row), sizeof(T) * static_cast<size_t>(part.Width()));
            wide += part.Width();
        }
    }

private:
    std::unique_ptr<T[]> sides_, centre_;
    std::array<Bmp<T>, 3> parts_;
};

// The three shears of the rest from the turned zone into D, through the
// buffer (see rotation.h). In D's pixels the turned zone's point cq lands
// on cd; the buffer's column o holds D's centre column, its row top1 + i
// the turned zone's row i, its row top2 + j D's row j.
template <typename T>
bool ShearRest(const Bmp<T>& d, const TurnedRows<T>& rows, bool apart, Point cq, Point cd, double h, double s,
               const T& fill)
{
    const int wd = d.Width(), hd = d.Height();
    // The last shear reads D's row j up to |(cd.y - j) h| either side.
    const double reach = std::max(std::abs(cd.y * h), std::abs((cd.y - (hd - 1)) * h));
    if (!(reach < std::numeric_limits<int>::max() / 4 - wd))
        return false;
    const int margin = static_cast<int>(std::ceil(reach)) + 2;
    const double o = cd.x + margin;
    const int64_t rowShift = static_cast<int64_t>(std::floor(cd.y - cq.y));
    const int top1 = static_cast<int>(std::max<int64_t>(0, rowShift));
    const int top2 = static_cast<int>(std::max<int64_t>(0, -rowShift));
    const int hb = std::max(top1 + rows.Height(), top2 + hd);
    Buffer<T> buffer;
    const int wb = wd + 2 * margin;
    auto source = Pixels<T>(rows.Width());
    auto wide = Pixels<T>(wb);
    if (!source || !wide || !buffer.Make(d, margin, hb, apart && top2 == 0 && hb == hd))
        return false;
    const bool packed = PackedRowsNow();

    // Buffer row top1 + i: the turned zone's row i read at k + (cq.x - o) + (cq.y - i) h.
    const Constant across = ConstantOf(cq.x - o);
    for (int j = 0; j < hb; ++j) {
        if (const int i = j - top1; i >= 0 && i < rows.Height()) {
            rows.Copy(i, source.get());
            ShearRow(wide.get(), wb, source.get(), rows.Width(), Offset((cq.y - i) * h, across), fill, packed);
        } else {
            std::fill_n(wide.get(), wb, fill);
        }
        buffer.Put(j, wide.get());
    }
    // Column k, row j read at j + (top1 - top2 + cq.y - cd.y) + (o - k) s.
    const Constant down = ConstantOf(top1 - top2 + cq.y - cd.y);
    int first = 0;
    for (const Bmp<T>& part : buffer.Parts()) {
        std::vector<ShearOffset> offsets;
        for (int k = first; k < first + part.Width(); ++k)
            offsets.push_back(Offset((o - k) * s, down));
        if (!ShearColumnsBy(part, part, offsets, 0, fill))
            return false;
        first += part.Width();
    }
    // D's row j: buffer row top2 + j read at k + (o - cd.x) + (cd.y - j) h.
    const Constant back = ConstantOf(o - cd.x);
    for (int j = 0; j < hd; ++j) {
        buffer.Get(top2 + j, wide.get());
        ShearRow(d.Row(j), wd, wide.get(), wb, Offset((cd.y - j) * h, back), fill, packed);
    }
    return true;
}

} // namespace

double RotationShearFactor(double angle)
{
    if (std::abs(angle) >= 0.01)
        return (std::cos(angle) - 1) / std::sin(angle);
    return -0.5 * angle - angle * angle * angle / 24;
}

template <typename T>
bool Rotate3Shear(const Bmp<T>& d, const Bmp<T>& s, double angle, ShearFactor factor, const T& fill)
{
    if (!std::isfinite(angle) || s.Width() < 1 || s.Height() < 1 || d.Width() < s.Width() || d.Height() < s.Height())
        return false;
    const Split split = SplitAngle(angle);
    const TurnedRows<T> rows{s, split.quarters};
    const Point cq = TurnedCentre({s.Width() * 0.5, s.Height() * 0.5}, s.Width(), s.Height(), split.quarters);
    const Point cd{d.Width() * 0.5, d.Height() * 0.5};
    const double dx = cq.x - cd.x, dy = cq.y - cd.y;
    // The zone is read until D's last row is made: D may be written as it
    // goes only when it is not the zone's memory.
    const bool apart = !Overlap(d, s);
    if (split.rest == 0 && dx == std::floor(dx) && dy == std::floor(dy))
        return Place(d, rows, apart, static_cast<int64_t>(dx), static_cast<int64_t>(dy), fill);
    const double h = split.rest == 0 ? 0.0 : factor(split.rest);
    return ShearRest(d, rows, apart, cq, cd, h, std::sin(split.rest), fill);
}

template bool Rotate3Shear(const Bmp<unsigned char>&, const Bmp<unsigned char>&, double, ShearFactor,
                           const unsigned char&);
template bool Rotate3Shear(const Bmp<Rgb<unsigned char>>&, const Bmp<Rgb<unsigned char>>&, double, ShearFactor,
                           const Rgb<unsigned char>&);
