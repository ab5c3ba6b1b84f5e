#pragma once

// The byte routines behind the C library functions that the compiler emits
// calls to, for x86-64 and i386 alike: the string instructions, the same in
// both, keep them short, and no loop here can be turned back into a call to
// the function it implements. They carry names of their own so that the unit
// tests, linked with the C library, can compare them with its functions.
#include <cstddef>

namespace zund::platform::bare {

inline void* copy_bytes(void* destination, const void* source, std::size_t count) noexcept {
  void* result = destination;
  asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
  return result;
}

inline void* move_bytes(void* destination, const void* source, std::size_t count) noexcept {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to <= from || to >= from + count) return copy_bytes(destination, source, count);
  // Overlapping with the source ahead of it: copy from the end, backwards.
  to += count - 1;
  from += count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory", "cc");
  return destination;
}

inline void* fill_bytes(void* destination, int value, std::size_t count) noexcept {
  void* result = destination;
  asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
  return result;
}

inline std::size_t zero_terminated_length(const char* text) noexcept {
  const char* at = text;
  std::size_t remaining = ~std::size_t{0};
  asm volatile("repne scasb" : "+D"(at), "+c"(remaining) : "a"(0) : "memory", "cc");
  // The scan counted the terminating zero too.
  return ~remaining - 1;
}

inline int compare_bytes(const void* left, const void* right, std::size_t count) noexcept {
  if (count == 0) return 0;
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  asm volatile("repe cmpsb" : "+S"(a), "+D"(b), "+c"(count) : : "memory", "cc");
  // Both stopped just past the last pair compared: equal, or the first difference.
  return a[-1] - b[-1];
}

inline void* find_byte(const void* bytes, int value, std::size_t count) noexcept {
  if (count == 0) return nullptr;
  const auto* at = static_cast<const unsigned char*>(bytes);
  asm volatile("repne scasb" : "+D"(at), "+c"(count) : "a"(value) : "memory", "cc");
  return at[-1] == static_cast<unsigned char>(value) ? const_cast<unsigned char*>(at - 1) : nullptr;
}

}  // namespace zund::platform::bare
