// The few C library functions that the compiler itself emits calls to, for
// copies and fills, and that the standard library's headers call. The string
// instructions keep them short, and no loop here can be turned back into a
// call to the function it implements.
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) noexcept {
  void* result = destination;
  asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
  return result;
}

void* memmove(void* destination, const void* source, std::size_t count) noexcept {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to <= from || to >= from + count) return memcpy(destination, source, count);
  // Overlapping with the source ahead of it: copy from the end, backwards.
  to += count - 1;
  from += count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory", "cc");
  return destination;
}

void* memset(void* destination, int value, std::size_t count) noexcept {
  void* result = destination;
  asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
  return result;
}

std::size_t strlen(const char* text) noexcept {
  const char* at = text;
  std::size_t remaining = ~std::size_t{0};
  asm volatile("repne scasb" : "+D"(at), "+c"(remaining) : "a"(0) : "memory", "cc");
  // The scan counted the terminating zero too.
  return ~remaining - 1;
}

int memcmp(const void* left, const void* right, std::size_t count) noexcept {
  if (count == 0) return 0;
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  asm volatile("repe cmpsb" : "+S"(a), "+D"(b), "+c"(count) : : "memory", "cc");
  // Both stopped just past the last pair compared: equal, or the first difference.
  return a[-1] - b[-1];
}

void* memchr(const void* bytes, int value, std::size_t count) noexcept {
  if (count == 0) return nullptr;
  const auto* at = static_cast<const unsigned char*>(bytes);
  asm volatile("repne scasb" : "+D"(at), "+c"(count) : "a"(value) : "memory", "cc");
  return at[-1] == static_cast<unsigned char>(value) ? const_cast<unsigned char*>(at - 1) : nullptr;
}

}  // extern "C"
