#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/system.hpp"

namespace zund::platform {

void* allocate(std::size_t size, std::size_t alignment) noexcept {
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size == 0 ? 1 : size);
  // aligned_alloc wants a size that is a whole multiple of the alignment.
  if (size > SIZE_MAX - alignment) return nullptr;
  const std::size_t rounded = size == 0 ? alignment : (size + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded);
}

void release(void* block, std::size_t /*size*/) noexcept { std::free(block); }

}  // namespace zund::platform

// The C library's heap finds a block's size by itself, so here a block can
// also be given back without it, as code compiled elsewhere (the C++ runtime
// library, the test framework) may do. Defined beside the sized forms of the
// program's own operator new family, they keep every block that the family
// hands out going back to free, never to another operator delete. (GCC asks
// for the sized forms in this file too; they are the program's own.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wsized-deallocation"
#endif
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
