#pragma once

#include <cstddef>
#include <cstdint>

namespace zund::platform::bare {

// Hands out blocks from its own fixed region, front to back, and takes
// nothing back: a launch makes a handful of small allocations and then
// replaces the whole process, so reuse would cost more code than it saves.
// All zero at first, so that it lives in .bss and costs nothing until used.
template <std::size_t Size>
class Arena {
 public:
  // `alignment` is a power of two no larger than 16. Null when the rest of
  // the region is too small.
  void* take(std::size_t size, std::size_t alignment) noexcept {
    const std::size_t at = (used_ + alignment - 1) & ~(alignment - 1);
    const std::size_t wanted = size == 0 ? 1 : size;
    if (alignment > alignof(std::max_align_t) || at > Size || wanted > Size - at) return nullptr;
    used_ = at + wanted;
    return bytes_ + at;
  }

  bool owns(const void* block) const noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes_);
    return address >= begin && address < begin + Size;
  }

 private:
  alignas(std::max_align_t) std::byte bytes_[Size];
  std::size_t used_;
};

}  // namespace zund::platform::bare
