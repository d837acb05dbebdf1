#include "platform/largememory.h"

#include <new>

#if defined(__linux__)
#include <cstdint>
#include <sys/mman.h>
#endif

namespace kelvari::largememory {

#if defined(__linux__)

void *allocate(std::size_t bytes) {
    // Map a unit more than asked and cut off both ends, so that what is left
    // starts on a unit: only whole aligned units can be huge pages.
    const std::size_t mapped = bytes + kUnit;
    void *raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kUnit - 1) & ~std::uintptr_t(kUnit - 1);
    if (const std::size_t head = aligned - start)
        ::munmap(raw, head);
    if (const std::size_t tail = mapped - (aligned - start) - bytes)
        ::munmap(reinterpret_cast<void *>(aligned + bytes), tail);
    void *memory = reinterpret_cast<void *>(aligned);
    ::madvise(memory, bytes, MADV_HUGEPAGE); // a hint: without huge pages it is plain memory
    return memory;
}

void release(void *memory, std::size_t bytes) noexcept {
    if (memory)
        ::munmap(memory, bytes);
}

#else

void *allocate(std::size_t bytes) {
    return ::operator new(bytes, std::align_val_t(kUnit));
}

void release(void *memory, std::size_t) noexcept {
    ::operator delete(memory, std::align_val_t(kUnit));
}

#endif

} // namespace kelvari::largememory
