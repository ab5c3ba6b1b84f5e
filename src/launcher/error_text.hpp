#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "runtime/decimal.hpp"
#include "runtime/error.hpp"

namespace zund {

inline constexpr std::size_t OS_MESSAGE_BUFFER_SIZE = 128;

// The C library's message for an errno value, in its default locale (the
// launcher sets none), as valid UTF-8.
std::string os_error_message(int code);

// Hands the display form of `error` to `sink` piece by piece, and stops at the
// first piece the sink refuses. `sink` takes a std::string_view and returns
// std::expected<void, Error>.
template <class Sink>
[[nodiscard]] std::expected<void, Error> write_error_text(Error error, Sink&& sink) {
  if (!error.is_os()) return sink(error.text());
  if (auto written = sink(std::string_view{os_error_message(error.os_code())}); !written) return written;
  if (auto written = sink(std::string_view{" (os error "}); !written) return written;
  if (auto written = sink(DecimalDigits{error.os_code()}.view()); !written) return written;
  return sink(std::string_view{")"});
}

// The error text as one string, for messages that are built before they are shown.
std::string error_text(Error error);

}  // namespace zund
