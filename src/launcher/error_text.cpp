#include "launcher/error_text.hpp"

#include <utility>

namespace zund {

std::expected<OsErrorMessage, InternalFailure> os_error_message(int code) noexcept {
  char buffer[platform::OS_MESSAGE_BUFFER_SIZE] = {};
  // A positive result (an unknown number, a message cut to fit) still leaves
  // usable text in the buffer.
  // GCOVR_EXCL_START: neither the C library's strerror_r nor the release binary's answers below 0
  if (platform::fill_error_message(code, buffer, sizeof buffer) < 0) {
    return std::unexpected(raise_internal_failure(RaisePlace::here(), "strerror_r failure"));
  }
  // GCOVR_EXCL_STOP
  // strerror_r ends what it writes with a zero inside the buffer, so at
  // most its last byte is one.
  std::size_t length = 0;
  // GCOVR_EXCL_BR_START: the bound is never what stops it, as strerror_r always ends its text with a zero
  while (length + 1 < sizeof buffer && buffer[length] != '\0') ++length;
  // GCOVR_EXCL_BR_STOP
  std::expected<OsErrorMessage, InternalFailure> message{std::in_place};
  message->length_ = to_utf8_lossy({buffer, length}, message->bytes_).size();
  return message;
}

}  // namespace zund
