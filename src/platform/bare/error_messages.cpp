#include "platform/bare/error_messages.hpp"

#include <cerrno>
#include <initializer_list>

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
  // As much as fits with room for the terminating zero.
  const std::size_t room = size == 0 ? 0 : size - 1;
  const std::size_t length = known_error_message(code, buffer, room);
  std::size_t at = length < room ? length : room;
  if (length == 0) {
    char digits[INT_DECIMAL_LIMIT];
    for (const std::string_view piece : {UNKNOWN_ERROR_PREFIX, decimal(code, digits)}) {
      for (const char byte : piece) {
        if (at < room) buffer[at++] = byte;
      }
    }
  }
  if (size != 0) buffer[at] = '\0';
  // As the C library answers: an unknown number is EINVAL whether or not its
  // text was cut, a known text cut to fit is ERANGE.
  if (length == 0) return EINVAL;
  return length > room ? ERANGE : 0;
}

}  // namespace zund::platform::bare
