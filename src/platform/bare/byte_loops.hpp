#pragma once

// The byte routines behind the C library functions that the compiler emits
// calls to, as plain loops, for every architecture whose layer has nothing
// shorter of its own. The launch copies a few hundred bytes at most; a loop
// of bytes costs less than the code that would make it fast.
//
// A compiler that sees a loop copying, filling or scanning bytes may replace
// it by a call to memcpy, memset or strlen, which inside memcpy itself would
// be a call to itself without end. Each loop therefore steps its index
// through an empty assembly statement that the compiler must take as
// changing it: a step it cannot follow is not a pattern it recognises, with
// any compiler and any options, in the product and in the unit tests alike.
#include <cstddef>

namespace zund::platform::bare {

namespace byte_loops {

inline std::size_t opaque(std::size_t index) noexcept {
  asm("" : "+r"(index));
  return index;
}

}  // namespace byte_loops

inline void* copy_bytes(void* destination, const void* source, std::size_t count) noexcept {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  for (std::size_t index = 0; index < count; index = byte_loops::opaque(index + 1)) to[index] = from[index];
  return destination;
}

inline void* move_bytes(void* destination, const void* source, std::size_t count) noexcept {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to <= from || to >= from + count) return copy_bytes(destination, source, count);
  // Overlapping with the source ahead of it: copy from the end, backwards.
  for (std::size_t index = count; index > 0;) {
    index = byte_loops::opaque(index - 1);
    to[index] = from[index];
  }
  return destination;
}

inline void* fill_bytes(void* destination, int value, std::size_t count) noexcept {
  auto* to = static_cast<unsigned char*>(destination);
  for (std::size_t index = 0; index < count; index = byte_loops::opaque(index + 1)) {
    to[index] = static_cast<unsigned char>(value);
  }
  return destination;
}

inline std::size_t zero_terminated_length(const char* text) noexcept {
  std::size_t length = 0;
  while (text[length] != 0) length = byte_loops::opaque(length + 1);
  return length;
}

inline int compare_bytes(const void* left, const void* right, std::size_t count) noexcept {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  for (std::size_t index = 0; index < count; index = byte_loops::opaque(index + 1)) {
    if (a[index] != b[index]) return a[index] - b[index];
  }
  return 0;
}

inline void* find_byte(const void* bytes, int value, std::size_t count) noexcept {
  const auto* at = static_cast<const unsigned char*>(bytes);
  for (std::size_t index = 0; index < count; index = byte_loops::opaque(index + 1)) {
    if (at[index] == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(at + index);
  }
  return nullptr;
}

}  // namespace zund::platform::bare
