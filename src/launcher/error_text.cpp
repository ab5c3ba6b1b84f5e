#include "launcher/error_text.hpp"

#include "launcher/utf8_lossy.hpp"
#include "platform/system.hpp"

namespace zund {

std::expected<std::string, InternalFailure> os_error_message(int code) {
  char buffer[OS_MESSAGE_BUFFER_SIZE] = {};
  // A positive result (an unknown number, a message cut to fit) still leaves
  // usable text in the buffer.
  if (platform::fill_error_message(code, buffer, sizeof buffer) < 0) {
    return std::unexpected(raise_internal_failure(RaisePlace::here(), "strerror_r failure"));
  }
  const std::string_view whole{buffer, sizeof buffer};
  return to_utf8_lossy(whole.substr(0, whole.find('\0')));
}

std::expected<std::string, InternalFailure> error_text(Error error) {
  std::string text;
  auto written = write_error_text(error, [&text](std::string_view piece) -> std::expected<void, InternalFailure> {
    text.append(piece);
    return {};
  });
  if (!written) return std::unexpected(std::move(written.error()));
  return text;
}

}  // namespace zund
