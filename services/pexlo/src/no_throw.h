#pragma once
// Nothing thrown inside the library may leave it. The only exception its
// code can meet is std::bad_alloc from a container; NoThrow turns it into
// the call's failure value.

#include <utility>

namespace pexlo {

template <class R, class F>
R NoThrow(R failure, F&& f) noexcept
{
    try {
        return std::forward<F>(f)();
    } catch (...) {
        return failure;
    }
}

} // namespace pexlo
