#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include "platform/decimal_conversion.hpp"
#include "platform/system.hpp"
#include "runtime/bounded_text.hpp"
#include "runtime/decimal_digits.hpp"
#include "runtime/error.hpp"
#include "runtime/internal_failure.hpp"

namespace zund {

inline constexpr std::string_view OS_ERROR_NUMBER_PREFIX{" (os error "};
inline constexpr std::string_view OS_ERROR_NUMBER_SUFFIX{")"};
// The decimal digits of the widest errno value, with its sign.
inline constexpr std::size_t OS_ERROR_NUMBER_LIMIT = platform::INT_DECIMAL_LIMIT;

// The C library's message for an errno value, as valid UTF-8: a copy of its
// own, on the caller's stack, of at most CAPACITY bytes.
class OsErrorMessage {
 public:
  static constexpr std::size_t CAPACITY = platform::OS_MESSAGE_BUFFER_SIZE - 1;

  std::string_view view() const noexcept { return {bytes_, length_}; }

 private:
  friend std::expected<OsErrorMessage, InternalFailure> os_error_message(int code) noexcept;

  std::size_t length_ = 0;
  // The platform's whole message buffer, its zero included.
  char bytes_[platform::OS_MESSAGE_BUFFER_SIZE];
};

// The longest error text there is: a fixed text, or an OS error's message
// with its number.
inline constexpr std::size_t ERROR_TEXT_LIMIT = [] {
  const std::size_t os_error =
      OsErrorMessage::CAPACITY + OS_ERROR_NUMBER_PREFIX.size() + OS_ERROR_NUMBER_LIMIT + OS_ERROR_NUMBER_SUFFIX.size();
  return os_error > ERROR_FIXED_TEXT_LIMIT ? os_error : ERROR_FIXED_TEXT_LIMIT;
}();

// The C library's message for an errno value, in its default locale (the
// launcher sets none).
[[nodiscard]] std::expected<OsErrorMessage, InternalFailure> os_error_message(int code) noexcept;

// A sink for the pieces of a text, with what it writes to.
using PieceSink = std::expected<void, InternalFailure> (*)(void* context, std::string_view piece);

// Hands the display form of `error` to `sink` piece by piece, and stops at the
// first piece the sink refuses. One copy for every sink: a failure path's
// code is bytes that every launch maps.
[[nodiscard]] std::expected<void, InternalFailure> write_error_text(Error error, PieceSink sink, void* context);

// Appends the error text to `text`, for messages that are built before they
// are shown; a text with room for ERROR_TEXT_LIMIT more bytes takes any.
template <std::size_t Capacity>
[[nodiscard]] std::expected<void, InternalFailure> append_error_text(BoundedText<Capacity>& text, Error error) {
  return write_error_text(
      error,
      [](void* context, std::string_view piece) -> std::expected<void, InternalFailure> {
        static_cast<BoundedText<Capacity>*>(context)->append(piece);
        return {};
      },
      &text);
}

}  // namespace zund
