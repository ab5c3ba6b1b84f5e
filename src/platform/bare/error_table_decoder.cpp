#include "error_message_table.hpp"
#include "platform/bare/error_messages.hpp"

namespace zund::platform::bare {

// The table is decoded from its start up to the end of the text asked for:
// each byte is expanded, pair by pair, on a stack that the table's generator
// bounds, and each separator ends one number's text.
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

}  // namespace zund::platform::bare
