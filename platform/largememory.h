#pragma once
// Memory for large buffers that are filled at once and kept (the rows of a
// loaded word list). It comes straight from the system, and where the system
// has huge pages it asks for them: filling 40 MB then costs a score of page
// faults instead of ten thousand.

#include <cstddef>

namespace kelvari::largememory {

// The unit worth asking for: a huge page where there are any.
constexpr std::size_t kUnit = std::size_t(2) << 20;

// `bytes` of memory aligned to kUnit. Throws std::bad_alloc.
void *allocate(std::size_t bytes);
// Gives back what allocate(bytes) gave, with the same `bytes`.
void release(void *memory, std::size_t bytes) noexcept;

} // namespace kelvari::largememory
