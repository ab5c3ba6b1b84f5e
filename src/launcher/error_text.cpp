#include "launcher/error_text.hpp"

#include <initializer_list>
#include <span>
#include <utility>

namespace zund {

std::expected<OsErrorMessage, InternalFailure> os_error_message(int code) noexcept {
  std::expected<OsErrorMessage, InternalFailure> message{std::in_place};
  std::span<char, platform::OS_MESSAGE_BUFFER_SIZE> buffer{message->bytes_};
  buffer[0] = '\0';
  // A positive result (an unknown number, a message cut to fit) still leaves
  // usable text in the buffer.
  // GCOVR_EXCL_START: neither the C library's strerror_r nor the release binary's answers below 0
  if (platform::fill_error_message(code, buffer) < 0) {
    return std::unexpected(raise_internal_failure(RaisePlace::here(), "strerror_r failure"));
  }
  // GCOVR_EXCL_STOP
  // The text ends with a zero inside the buffer, so at most its last byte is
  // one.
  std::size_t length = 0;
  // GCOVR_EXCL_BR_START: the bound is never what stops it, as the text always ends with a zero
  while (length + 1 < buffer.size() && buffer[length] != '\0') ++length;
  // GCOVR_EXCL_BR_STOP
  message->length_ = length;
  return message;
}

std::expected<void, InternalFailure> write_error_text(Error error, PieceSink sink, void* context) {
  if (!error.is_os()) return sink(context, error.text());
  const auto message = os_error_message(error.os_code());
  if (!message) return std::unexpected(message.error());  // GCOVR_EXCL_BR_LINE: no strerror_r here fails
  const DecimalDigits number{error.os_code()};
  // One call of the sink in a loop, rather than one per piece: fewer bytes.
  for (const std::string_view piece :
       {message->view(), OS_ERROR_NUMBER_PREFIX, number.view(), OS_ERROR_NUMBER_SUFFIX}) {
    if (auto written = sink(context, piece); !written) return written;
  }
  return {};
}

}  // namespace zund
