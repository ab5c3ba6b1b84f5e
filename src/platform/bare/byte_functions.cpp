// The few C library functions that the compiler itself emits calls to, for
// copies and fills, and that the standard library's headers call; each
// architecture's layer chooses the routines behind them. A launch calls
// strlen, for the length of argument 0; the others only rare paths call.
#include "platform/arch/layer.hpp"

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) noexcept {
  return zund::platform::bare::copy_bytes(destination, source, count);
}

void* memmove(void* destination, const void* source, std::size_t count) noexcept {
  return zund::platform::bare::move_bytes(destination, source, count);
}

void* memset(void* destination, int value, std::size_t count) noexcept {
  return zund::platform::bare::fill_bytes(destination, value, count);
}

[[gnu::hot]] std::size_t strlen(const char* text) noexcept {
  return zund::platform::bare::zero_terminated_length(text);
}

int memcmp(const void* left, const void* right, std::size_t count) noexcept {
  return zund::platform::bare::compare_bytes(left, right, count);
}

void* memchr(const void* bytes, int value, std::size_t count) noexcept {
  return zund::platform::bare::find_byte(bytes, value, count);
}

}  // extern "C"
