#include <cstdint>
#include <cstdlib>

#include "platform/system.hpp"

namespace zund::platform {

void* allocate(std::size_t size, std::size_t alignment) noexcept {
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size == 0 ? 1 : size);
  // aligned_alloc wants a size that is a whole multiple of the alignment.
  if (size > SIZE_MAX - alignment) return nullptr;
  const std::size_t rounded = size == 0 ? alignment : (size + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded);
}

void release(void* block) noexcept { std::free(block); }

}  // namespace zund::platform
