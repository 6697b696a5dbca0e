#include "common/repositories/LargePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace common::repositories {

namespace {

uintptr_t roundUpToLargePage(uintptr_t at) {
    return (at + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
}

} // namespace

void adviseLargePages(const void* data, size_t bytes) {
    if (!data || bytes < kLargeBuffer)
        return;
    const auto begin = roundUpToLargePage(reinterpret_cast<uintptr_t>(data));
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~uintptr_t(kLargePage - 1);
    // Only advice: where it is refused, the range keeps ordinary pages.
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // The ordinary pages before the first large one, which a buffer filled from its start
    // touches first, are made at once rather than in a fault each (where the system can).
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto head = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
    if (begin > head)
        (void)madvise(reinterpret_cast<void*>(head), begin - head, MADV_POPULATE_WRITE);
#endif
}

void* allocateLargePages(size_t bytes) {
    const size_t length = roundUpToLargePage(bytes);
    // Mapped one large page longer, then cut down to the aligned middle.
    void* mapped =
        mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto first = reinterpret_cast<uintptr_t>(mapped);
    const auto aligned = roundUpToLargePage(first);
    if (aligned > first)
        munmap(mapped, aligned - first);
    const uintptr_t tail = first + length + kLargePage - (aligned + length);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    (void)madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void releaseLargePages(void* data, size_t bytes) {
    munmap(data, roundUpToLargePage(bytes));
}

} // namespace common::repositories
