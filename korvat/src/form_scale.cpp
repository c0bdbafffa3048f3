// Changing the form's resolution: every coordinate is multiplied by new over
// old resolution. A scale is all or nothing: it is first tried on every
// value, and refused, with nothing changed, when one would leave its range.

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <hh/assertion.h>

#include "form_container.h"

namespace korvat {

using namespace common::literals;

namespace {

constexpr auto kScaleWarning = "Предупреждение: масштаб описания формы изменен с %d, %d до %d, %d dpi (x, y)"_cp1251;

} // namespace

// One pass over the values: a trial that only looks whether each scaled value
// fits, or the pass that stores them.
class Rescale {
public:
    Rescale(int nx, int ox, int ny, int oy, bool store) : nx(nx), ox(ox), ny(ny), oy(oy), store(store) {}

    bool Fits() const { return fits; }

    template <typename T>
    T X(T v) { return Scaled(v, nx, ox); }
    template <typename T>
    T Y(T v) { return Scaled(v, ny, oy); }

    template <typename R>
    void Rect(R& r)
    {
        r.left = X(r.left);
        r.top = Y(r.top);
        r.right = X(r.right);
        r.bottom = Y(r.bottom);
    }

    // The restriction's sixteen values alternate x and y quantities: edges
    // L T R B twice, centres X Y twice, sizes W H twice.
    void Restriction(IRstr& rstr)
    {
        int16_t values[16];
        static_assert(sizeof values == sizeof rstr);
        std::memcpy(values, &rstr, sizeof values);
        for (int i = 0; i < 16; i += 2) {
            values[i] = X(values[i]);
            values[i + 1] = Y(values[i + 1]);
        }
        std::memcpy(static_cast<void*>(&rstr), values, sizeof values);
    }

    void Head(tagKorvatAtom& head)
    {
        Rect(head.rect);
        Restriction(head.rstr);
        Rect(head.recogRect);
        Rect(head.fillRect);
    }

private:
    // A 32-bit product could overflow: the arithmetic is 64-bit, the
    // division truncates toward zero.
    template <typename T>
    T Scaled(T v, int n, int o)
    {
        const int64_t s = int64_t{v} * n / o;
        if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max()) {
            fits = false;
            return v;
        }
        return store ? static_cast<T>(s) : v;
    }

    int nx, ox, ny, oy;
    bool store;
    bool fits = true;
};

void FormContainer::ScaleAll(Rescale& s)
{
    s.Head(info.form);
    for (uint32_t kind : kAtomKinds) {
        WithAtomType(kind, 0, [&]<typename Record>(Record*) {
            XStack<Record>& section = Section<Record>();
            for (int i = 0; i < section.GetCurCnt(); ++i) {
                Record& record = section.GetData()[i];
                s.Head(record.head);
                if constexpr (std::is_same_v<Record, tagKorvatLine>) {
                    s.Rect(record.cntxSame);
                    s.Rect(record.cntxOther);
                } else if constexpr (std::is_same_v<Record, tagKorvatText>) {
                    record.cellWidth = s.X(record.cellWidth);
                    record.hMeasure = s.X(record.hMeasure);
                }
            }
            return 0;
        });
    }
}

int FormContainer::Scale(int xDpi, int yDpi)
{
    const int ox = info.xDpi, oy = info.yDpi;
    if (xDpi == ox && yDpi == oy)
        return 1;
    if (!HH_CHECK(xDpi > 0 && xDpi <= 0xFFFF) || !HH_CHECK(yDpi > 0 && yDpi <= 0xFFFF))
        return 0;
    if (ox != 0 && oy != 0) {
        Rescale trial(xDpi, ox, yDpi, oy, false);
        ScaleAll(trial);
        if (!HH_CHECK(trial.Fits()))
            return 0;
        basloConsole(kScaleWarning.c_str(), ox, oy, xDpi, yDpi);
        Rescale scale(xDpi, ox, yDpi, oy, true);
        ScaleAll(scale);
    }
    info.xDpi = static_cast<uint16_t>(xDpi);
    info.yDpi = static_cast<uint16_t>(yDpi);
    modified = 1;
    return 1;
}

} // namespace korvat
