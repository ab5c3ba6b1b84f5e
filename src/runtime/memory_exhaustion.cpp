#include "runtime/memory_exhaustion.hpp"

#include <new>
#include <string_view>

#include "platform/system.hpp"
#include "runtime/decimal_digits.hpp"
#include "runtime/descriptor_output.hpp"
#include "runtime/standard_descriptors.hpp"

namespace zund {

void report_memory_exhaustion(std::size_t size) noexcept {
  const DecimalDigits digits{size};
  for (const std::string_view piece :
       {std::string_view{"memory allocation of "}, digits.view(), std::string_view{" bytes failed\n"}}) {
    if (!write_all(STANDARD_ERROR, piece)) break;
  }
  platform::abort_process();
}

}  // namespace zund

// Every allocation of the program comes here. Running out of memory is not a
// launch failure the caller could act on, so it ends the process at once
// instead of handing back a null pointer or unwinding.
namespace {

void* allocate(std::size_t size, std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__) noexcept {
  void* block = zund::platform::allocate(size, alignment);
  if (block == nullptr) zund::report_memory_exhaustion(size);
  return block;
}

void* allocate(std::size_t size, std::align_val_t alignment) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}

void release(void* block, std::size_t size) noexcept { zund::platform::release(block, size); }

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, alignment);
}

// Only the sized forms: a block is given back with the size it was asked for,
// so that the release platform, whose every block is a mapping of its own,
// needs no header to find the length to unmap. The forms without a size are
// defined by the platform over the C library, whose heap knows every block's
// size; the release platform has none, so that a caller of one there fails
// the link instead of leaking. GCC asks for both kinds in one file; here
// they are in two on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wsized-deallocation"
#endif
void operator delete(void* block, std::size_t size) noexcept { release(block, size); }
void operator delete[](void* block, std::size_t size) noexcept { release(block, size); }
void operator delete(void* block, std::size_t size, std::align_val_t) noexcept { release(block, size); }
void operator delete[](void* block, std::size_t size, std::align_val_t) noexcept { release(block, size); }
