#pragma once

#include <cstddef>
#include <expected>

#include "launcher/path_buffer.hpp"
#include "runtime/error.hpp"

namespace zund {

inline constexpr char OWN_EXECUTABLE_LINK[] = "/proc/self/exe";
// Room for the longest target readlink gives on Linux with its terminating
// zero (PATH_MAX): a symbolic link holds less, and the kernel writes the
// path of a /proc link into a buffer of this size.
inline constexpr std::size_t LINK_TARGET_LIMIT = 4096;

inline constexpr Error PROC_MISSING_ERROR = Error::message("no /proc/self/exe available. Is /proc mounted?");

// Puts into `path` the absolute path of the running executable as the kernel
// records it, every symbolic link on the way resolved.
[[nodiscard]] std::expected<void, Error> locate_own_executable(PathBuffer& path);

// Puts into `target` the exact bytes of a link's target, however long; on
// failure `target` is empty and has given back any block it had.
[[nodiscard]] std::expected<void, Error> read_whole_link(const char* link_name, PathBuffer& target);

}  // namespace zund
