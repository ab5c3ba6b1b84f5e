#include "platform/bare/error_messages.hpp"

#include <cerrno>
#include <charconv>

namespace zund::platform::bare {

namespace {

// Copies as much as fits with room for the terminating zero; false if cut.
bool copy_text(std::string_view text, char*& at, char* end) noexcept {
  bool whole = true;
  for (const char byte : text) {
    if (at + 1 >= end) {
      whole = false;
      break;
    }
    *at++ = byte;
  }
  return whole;
}

}  // namespace

int xsi_strerror(int code, char* buffer, std::size_t size) noexcept {
  const std::string_view known = known_error_message(code);
  if (size == 0) return known.empty() ? EINVAL : ERANGE;
  char* at = buffer;
  char* const end = buffer + size;
  bool whole = false;
  if (!known.empty()) {
    whole = copy_text(known, at, end);
  } else {
    char digits[16];
    const auto number = std::to_chars(digits, digits + sizeof digits, code);
    (void)(copy_text(UNKNOWN_ERROR_PREFIX, at, end) && copy_text({digits, number.ptr}, at, end));
  }
  *at = '\0';
  // As the C library answers: an unknown number is EINVAL whether or not its
  // text was cut, a known text cut to fit is ERANGE.
  if (known.empty()) return EINVAL;
  return whole ? 0 : ERANGE;
}

}  // namespace zund::platform::bare
