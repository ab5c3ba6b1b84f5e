#pragma once

#include <cerrno>
#include <cstddef>
#include <expected>

#include "launcher/path_buffer.hpp"
#include "platform/hot_data.hpp"
#include "platform/system.hpp"
#include "runtime/error.hpp"

namespace zund {

// Among the constants a launch reads; a copy in each file that reads it, as
// for SIBLING_FILE_NAME_BYTES.
ZUND_HOT_DATA constexpr char OWN_EXECUTABLE_LINK[] = "/proc/self/exe";
// Room for the longest target readlink gives on Linux with its terminating
// zero (PATH_MAX): a symbolic link holds less, and the kernel writes the
// path of a /proc link into a buffer of this size.
inline constexpr std::size_t LINK_TARGET_LIMIT = 4096;

inline constexpr Error PROC_MISSING_ERROR = Error::message("no /proc/self/exe available. Is /proc mounted?");

// What follows a first read of the link that failed (`first_read` is the
// negated errno) or filled its LINK_BUFFER_INITIAL_CAPACITY bytes: the
// reads into more room, or the error with the buffer given back.
[[gnu::cold, nodiscard]] std::expected<void, Error> finish_reading_link(const char* link_name, PathBuffer& target,
                                                                        platform::SystemResult first_read);

// Puts into `target` the exact bytes of a link's target, however long; on
// failure `target` is empty and has given back any block it had. The first
// read goes into the LINK_BUFFER_INITIAL_CAPACITY bytes that every buffer
// has room for; only a target that fills them, or a failure, goes further.
[[gnu::hot]] [[nodiscard]] inline std::expected<void, Error> read_whole_link(const char* link_name,
                                                                             PathBuffer& target) {
  const platform::SystemResult length = platform::read_link(link_name, target.data(), LINK_BUFFER_INITIAL_CAPACITY);
  if (length >= 0 && static_cast<std::size_t>(length) < LINK_BUFFER_INITIAL_CAPACITY) [[likely]] {
    target.set_size(static_cast<std::size_t>(length));
    return {};
  }
  return finish_reading_link(link_name, target, length);
}

// Puts into `path` the absolute path of the running executable as the kernel
// records it, every symbolic link on the way resolved.
[[gnu::hot]] [[nodiscard]] inline std::expected<void, Error> locate_own_executable(PathBuffer& path) {
  auto read = read_whole_link(OWN_EXECUTABLE_LINK, path);
  // Without /proc the link itself is missing; say that instead of a bare
  // "No such file or directory", which would seem to be about zund.
  if (!read && read.error() == Error::os(ENOENT)) return std::unexpected(PROC_MISSING_ERROR);
  return read;
}

}  // namespace zund
