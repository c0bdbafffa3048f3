#pragma once
// The most heap a stretch of a test held at once, above what was held when
// it began: for tests that bound what a hostile input may make a reader
// allocate. Measured through the sanitizer allocator's hooks, so only in the
// sanitizer build (the one CI runs); elsewhere measured() is false.
//
//     engine_testing::HeapPeak heap;
//     readSomething(hostileBytes);
//     if (heap.measured())
//         EXPECT_LT(heap.bytes(), 64u << 20);

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_TESTING_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_TESTING_HEAP_HOOKS 1
#endif
#endif

#if defined(ENGINE_TESTING_HEAP_HOOKS)
// The sanitizer allocator's interface, declared here because not every
// compiler installs its header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace engine_testing {

class HeapPeak {
public:
    HeapPeak()
    {
#if defined(ENGINE_TESTING_HEAP_HOOKS)
        // Hooks cannot be removed: they are installed once and armed by the watch.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
        measured_ = installed;
        start_ = __sanitizer_get_current_allocated_bytes();
        peak().store(start_);
        watching().store(true);
#endif
    }
    ~HeapPeak() { watching().store(false); }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    bool measured() const { return measured_; }
    // Bytes above the start at the highest point so far.
    std::size_t bytes() const
    {
        const std::size_t top = peak().load();
        return top > start_ ? top - start_ : 0;
    }

private:
    static std::atomic<bool>& watching()
    {
        static std::atomic<bool> flag{false};
        return flag;
    }
    static std::atomic<std::size_t>& peak()
    {
        static std::atomic<std::size_t> value{0};
        return value;
    }
#if defined(ENGINE_TESTING_HEAP_HOOKS)
    // The allocator has counted the new block when the hook runs.
    static void onMalloc(const volatile void*, std::size_t)
    {
        if (!watching().load(std::memory_order_relaxed))
            return;
        const std::size_t now = __sanitizer_get_current_allocated_bytes();
        std::size_t seen = peak().load(std::memory_order_relaxed);
        while (now > seen && !peak().compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
    }
    static void onFree(const volatile void*) {}
#endif

    bool measured_ = false;
    std::size_t start_ = 0;
};

} // namespace engine_testing
