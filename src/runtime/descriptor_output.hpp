#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include "platform/system.hpp"
#include "runtime/error.hpp"

namespace zund {

inline constexpr Error WRITE_ZERO_ERROR = Error::message("failed to write whole buffer");

// The shape of the platform's write; a seam so that tests can stand in for
// the kernel. It returns the count written or the negated errno.
using WriteCall = platform::SystemResult (*)(int fd, const void* bytes, std::size_t length) noexcept;

// Writes every byte of `bytes` to `fd` unbuffered: interrupted calls are made
// again, a short write is continued, and a write that accepts nothing ends
// the loop with WRITE_ZERO_ERROR instead of spinning. A default argument
// rather than an overload: one function fewer in the file.
[[nodiscard]] std::expected<void, Error> write_all(int fd, std::string_view bytes,
                                                   WriteCall write_call = platform::write);

}  // namespace zund
