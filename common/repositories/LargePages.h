#pragma once
// Buffers of long lists (a million rows and more) on 2 MB pages where the system offers
// them. A new buffer is faulted in a page at a time: with 4 kB pages a list of a few hundred
// megabytes takes tens of thousands of faults, each of them slow on a virtual machine, while
// 2 MB pages take a few hundred. Smaller buffers are left to the ordinary allocator.

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace common::repositories {

// Buffers from this size up are given pages of their own (kLargePage aligned, rounded up to
// whole large pages, at most a third more than asked); below it they come from the ordinary
// heap. A million items of four bytes (just under 4 MB) are on large pages.
inline constexpr size_t kLargePage = size_t(2) << 20;
inline constexpr size_t kLargeBuffer = size_t(3) << 20;

// Asks the system to back the whole large pages inside [data, data + bytes) with large pages
// when they are first touched, and makes the ordinary pages before the first of them at once.
// Call it before the range is written to. Ranges shorter than kLargeBuffer, and systems
// without the advice, are left as they are.
void adviseLargePages(const void* data, size_t bytes);

// Memory of `bytes` (at least kLargeBuffer) on large pages of its own; throws std::bad_alloc.
void* allocateLargePages(size_t bytes);
void releaseLargePages(void* data, size_t bytes);

// A std::vector's allocator that puts buffers of kLargeBuffer and more on large pages.
template <class T> struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U> LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBuffer)
            return static_cast<T*>(allocateLargePages(bytes));
        return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
    }
    void deallocate(T* data, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBuffer)
            releaseLargePages(data, bytes);
        else
            ::operator delete(data, std::align_val_t(alignof(T)));
    }
    template <class U> bool operator==(const LargePageAllocator<U>&) const noexcept { return true; }
};

} // namespace common::repositories
