#include "runtime/memory_exhaustion.hpp"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include "runtime/decimal.hpp"
#include "runtime/descriptor_output.hpp"

namespace zund {

void report_memory_exhaustion(std::size_t size) noexcept {
  const DecimalDigits digits{size};
  for (const std::string_view piece :
       {std::string_view{"memory allocation of "}, digits.view(), std::string_view{" bytes failed\n"}}) {
    if (!write_all(STDERR_FILENO, piece)) break;
  }
  std::abort();
}

}  // namespace zund

// Every allocation of the program comes here. Running out of memory is not a
// launch failure the caller could act on, so it ends the process at once
// instead of unwinding as std::bad_alloc.
namespace {

void* allocate(std::size_t size) noexcept {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) zund::report_memory_exhaustion(size);
  return block;
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a whole multiple of the alignment.
  if (size > SIZE_MAX - align) zund::report_memory_exhaustion(size);
  const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
  void* block = std::aligned_alloc(align, rounded);
  if (block == nullptr) zund::report_memory_exhaustion(size);
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_aligned(size, alignment);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
