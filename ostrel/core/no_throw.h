#pragma once
// No exception leaves an export: a body that throws (only the standard
// containers and allocators can) gives the export's failure value.

template <typename Result, typename Body>
Result NoThrow(Result failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}
