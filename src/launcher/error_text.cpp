#include "launcher/error_text.hpp"

#include <cstring>

#include "launcher/utf8_lossy.hpp"
#include "runtime/internal_failure.hpp"

// With _GNU_SOURCE (which g++ always defines) <cstring> declares the GNU
// strerror_r, which may ignore the buffer; the XSI one always fills it.
extern "C" int __xpg_strerror_r(int code, char* buffer, std::size_t length) noexcept;

namespace zund {

std::string os_error_message(int code) {
  char buffer[OS_MESSAGE_BUFFER_SIZE] = {};
  // A positive result (an unknown number, a message cut to fit) still leaves
  // usable text in the buffer.
  if (__xpg_strerror_r(code, buffer, sizeof buffer) < 0) raise_internal_failure("strerror_r failure");
  return to_utf8_lossy(std::string_view{buffer, ::strnlen(buffer, sizeof buffer)});
}

std::string error_text(Error error) {
  std::string text;
  (void)write_error_text(error, [&text](std::string_view piece) -> std::expected<void, Error> {
    text.append(piece);
    return {};
  });
  return text;
}

}  // namespace zund
