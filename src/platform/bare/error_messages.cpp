#include "platform/bare/error_messages.hpp"

#include <cerrno>

#include "platform/decimal_conversion.hpp"

namespace zund::platform::bare {

namespace {

// The digits of `code` as the C library writes them, a sign first when it is
// negative, at the end of `digits`.
std::string_view decimal(int code, char (&digits)[INT_DECIMAL_LIMIT]) noexcept {
  const unsigned magnitude = code < 0 ? 0U - static_cast<unsigned>(code) : static_cast<unsigned>(code);
  const char* begin = write_decimal(magnitude, code < 0, digits + sizeof digits);
  return {begin, static_cast<std::size_t>(digits + sizeof digits - begin)};
}

}  // namespace

int xsi_strerror(int code, char* buffer, std::size_t size) noexcept {
  const std::string_view known = known_error_message(code);
  if (size == 0) return known.empty() ? EINVAL : ERANGE;
  char digits[INT_DECIMAL_LIMIT];
  const std::string_view pieces[] = {known.empty() ? UNKNOWN_ERROR_PREFIX : known,
                                     known.empty() ? decimal(code, digits) : std::string_view{}};
  // As much as fits with room for the terminating zero.
  std::size_t at = 0;
  bool whole = true;
  for (const std::string_view piece : pieces) {
    for (const char byte : piece) {
      if (at + 1 == size) {
        whole = false;
        break;
      }
      buffer[at++] = byte;
    }
  }
  buffer[at] = '\0';
  // As the C library answers: an unknown number is EINVAL whether or not its
  // text was cut, a known text cut to fit is ERANGE.
  if (known.empty()) return EINVAL;
  return whole ? 0 : ERANGE;
}

}  // namespace zund::platform::bare
