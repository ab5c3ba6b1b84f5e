#include "platform/bare/error_messages.hpp"

#include <cerrno>
#include <initializer_list>

#include "error_message_table.hpp"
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

// The length of the target C library's text for `code`, or 0 where it has
// none of its own; its first `capacity` bytes at most are written to `text`,
// with no zero byte. The table, generated at build time, is decoded from its
// start up to the end of that text: each byte is expanded, pair by pair, on a
// stack that the table's generator bounds, and each separator ends one
// number's text.
std::size_t known_error_message(int code, char* text, std::size_t capacity) noexcept {
  using namespace error_table;
  // Unsigned, so that a negative number counts down through every separator
  // without reaching 0.
  auto texts_before = static_cast<unsigned>(code);
  std::size_t length = 0;
  for (const unsigned char byte : TEXTS) {
    unsigned char pending[DECODING_DEPTH];
    unsigned char* top = pending;
    *top++ = byte;
    while (top != pending) {
      const unsigned char symbol = *--top;
      const std::size_t pair = static_cast<unsigned char>(symbol - SEPARATOR - 1);
      if (pair < PAIR_COUNT) {
        // The second under the first, which comes out first.
        *top++ = PAIRS[2 * pair + 1];
        *top++ = PAIRS[2 * pair];
      } else if (symbol == SEPARATOR) {
        if (texts_before-- == 0) return length;
      } else if (texts_before == 0) {
        if (length < capacity) text[length] = static_cast<char>(symbol);
        ++length;
      }
    }
  }
  return 0;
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
