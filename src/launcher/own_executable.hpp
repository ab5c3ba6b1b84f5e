#pragma once

#include <cstddef>
#include <expected>

#include "runtime/error.hpp"
#include "runtime/os_string.hpp"

namespace zund {

inline constexpr char OWN_EXECUTABLE_LINK[] = "/proc/self/exe";
inline constexpr std::size_t LINK_BUFFER_INITIAL_CAPACITY = 256;
inline constexpr Error PROC_MISSING_ERROR = Error::message("no /proc/self/exe available. Is /proc mounted?");

// The absolute path of the running executable as the kernel records it,
// every symbolic link on the way resolved.
[[nodiscard]] std::expected<PathBuffer, Error> locate_own_executable();

// The exact bytes of a link's target, however long.
[[nodiscard]] std::expected<PathBuffer, Error> read_link_target(const char* link_name);

}  // namespace zund
