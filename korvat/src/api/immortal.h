#pragma once
// Library-wide state that is built on first use and never destroyed: forms
// still open when the process ends stay consistent whatever order the
// statics go in, and building it takes nothing from the heap, so no
// exception can leave an exported function through it.

#include <new>

namespace korvat::api {

template <typename T>
T& Immortal()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* object = new (storage) T();
    return *object;
}

} // namespace korvat::api
