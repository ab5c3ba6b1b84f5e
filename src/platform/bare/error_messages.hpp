#pragma once

#include <cstddef>
#include <string_view>

namespace zund::platform::bare {

// The numbers whose texts the build takes from the C library, and which the
// unit tests compare with it, besides the two ends of int: far past the
// largest errno value of any architecture, both ways.
inline constexpr int FIRST_CHECKED_ERROR_CODE = -5000;
inline constexpr int LAST_CHECKED_ERROR_CODE = 5000;

// How the C library names a number without a text of its own: this, then
// the number in decimal.
inline constexpr std::string_view UNKNOWN_ERROR_PREFIX{"Unknown error "};

// What XSI strerror_r gives: the text cut to fit `size` with a terminating
// zero, 0 when it was known and whole, EINVAL for a number without a text
// (UNKNOWN_ERROR_PREFIX and the number), ERANGE when cut.
int xsi_strerror(int code, char* buffer, std::size_t size) noexcept;

}  // namespace zund::platform::bare
