#pragma once
// No exception may leave a C entry point: std::filesystem and std::string can
// still throw std::bad_alloc, so bodies that use them run inside this.

namespace baslo {

template <typename Result, typename Body>
Result guarded(Result failure, Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace baslo
