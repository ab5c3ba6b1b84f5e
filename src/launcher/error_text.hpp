#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "platform/system.hpp"
#include "runtime/decimal.hpp"
#include "runtime/error.hpp"
#include "runtime/internal_failure.hpp"

namespace zund {

inline constexpr std::size_t OS_MESSAGE_BUFFER_SIZE = platform::ERROR_MESSAGE_BUFFER_SIZE;

// The C library's message for an errno value, in its default locale (the
// launcher sets none), as valid UTF-8.
[[nodiscard]] std::expected<std::string, InternalFailure> os_error_message(int code);

// Hands the display form of `error` to `sink` piece by piece, and stops at the
// first piece the sink refuses. `sink` takes a std::string_view and returns
// std::expected<void, InternalFailure>.
template <class Sink>
[[nodiscard]] std::expected<void, InternalFailure> write_error_text(Error error, Sink&& sink) {
  if (!error.is_os()) return sink(error.text());
  {
    auto message = os_error_message(error.os_code());
    if (!message) return std::unexpected(std::move(message.error()));
    if (auto written = sink(std::string_view{*message}); !written) return written;
  }
  if (auto written = sink(std::string_view{" (os error "}); !written) return written;
  if (auto written = sink(DecimalDigits{error.os_code()}.view()); !written) return written;
  return sink(std::string_view{")"});
}

// The error text as one string, for messages that are built before they are shown.
[[nodiscard]] std::expected<std::string, InternalFailure> error_text(Error error);

}  // namespace zund
