#include "launcher/error_text.hpp"

#include <utility>

namespace zund {

std::expected<OsErrorMessage, InternalFailure> os_error_message(int code) noexcept {
  char buffer[platform::OS_MESSAGE_BUFFER_SIZE] = {};
  // A positive result (an unknown number, a message cut to fit) still leaves
  // usable text in the buffer.
  if (platform::fill_error_message(code, buffer, sizeof buffer) < 0) {
    return std::unexpected(raise_internal_failure(RaisePlace::here(), "strerror_r failure"));
  }
  // strerror_r ends what it writes with a zero inside the buffer, so at
  // most its last byte is one.
  std::size_t length = 0;
  while (length + 1 < sizeof buffer && buffer[length] != '\0') ++length;
  std::expected<OsErrorMessage, InternalFailure> message{std::in_place};
  message->length_ = to_utf8_lossy({buffer, length}, message->bytes_).size();
  return message;
}

}  // namespace zund
