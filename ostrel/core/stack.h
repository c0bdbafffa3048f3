#pragma once
// A small growable array of fixed-size records on the run-time heap, for the
// workers that collect an unknown number of points or table entries.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/failure_log.h"

template <typename T>
class Stack {
    static_assert(std::is_trivially_copyable_v<T>, "items are moved and zeroed as bytes");

public:
    Stack() = default;

    // n zeroed items; nothing allocated for n <= 0 or when memory runs out.
    explicit Stack(int n)
    {
        if (n <= 0)
            return;
        items_ = static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
        if (items_)
            count_ = capacity_ = n;
    }

    ~Stack()
    {
        std::free(items_);
        items_ = nullptr;
        count_ = capacity_ = 0;
    }

    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    // Appends a copy of *item (zeroes for null) and returns the new last
    // item; null, the stack unchanged, when memory runs out. The capacity
    // doubles, so items may move.
    T* Push(const T* item)
    {
        if (count_ >= capacity_ && !Grow()) {
            LogFailure(kStackHeader, kStackPushLine);
            return nullptr;
        }
        T* slot = items_ + count_;
        if (item)
            std::memcpy(static_cast<void*>(slot), item, sizeof(T));
        ++count_;
        return slot;
    }

    int Count() const { return count_; }
    // Removes and returns the last item; the stack must not be empty.
    T Pop() { return items_[--count_]; }
    T& operator[](int i) { return items_[i]; }
    const T& operator[](int i) const { return items_[i]; }

    // The run-time quicksort with the caller's comparison of two items.
    void Sort(int (*compare)(const void*, const void*))
    {
        if (count_ > 0)
            std::qsort(items_, static_cast<size_t>(count_), sizeof(T), compare);
    }

private:
    bool Grow()
    {
        const int64_t wanted = count_ < 1 ? 1 : 2 * int64_t{count_};
        if (wanted > INT32_MAX || static_cast<uint64_t>(wanted) > SIZE_MAX / sizeof(T))
            return false;
        T* grown = static_cast<T*>(std::calloc(static_cast<size_t>(wanted), sizeof(T)));
        if (!grown)
            return false;
        if (count_ > 0)
            std::memcpy(static_cast<void*>(grown), items_, static_cast<size_t>(count_) * sizeof(T));
        std::free(items_);
        items_ = grown;
        capacity_ = static_cast<int>(wanted);
        return true;
    }

    T* items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};
