#include "launcher/own_executable.hpp"

#include <cerrno>

#include "platform/system.hpp"

namespace zund {

[[gnu::hot]] std::expected<void, Error> locate_own_executable(PathBuffer& path) {
  auto read = read_whole_link(OWN_EXECUTABLE_LINK, path);
  // Without /proc the link itself is missing; say that instead of a bare
  // "No such file or directory", which would seem to be about zund.
  if (!read && read.error() == Error::os(ENOENT)) return std::unexpected(PROC_MISSING_ERROR);
  return read;
}

[[gnu::hot]] std::expected<void, Error> read_whole_link(const char* link_name, PathBuffer& target) {
  // The first read goes into the LINK_BUFFER_INITIAL_CAPACITY bytes that the
  // buffer holds in place; only a target that fills them takes more room.
  target.set_size(0);
  for (;;) {
    const platform::SystemResult length = platform::read_link(link_name, target.data(), target.capacity());
    if (length < 0) return std::unexpected(Error::os_from_result(length));
    if (static_cast<std::size_t>(length) < target.capacity()) {
      target.set_size(static_cast<std::size_t>(length));
      return {};
    }
    // readlink cuts a long target off silently, so a full buffer may hold
    // only part of it: read the whole target again into a larger one. The
    // kernel makes no target longer than LINK_TARGET_LIMIT, so one step
    // there is enough; beyond it, in case, each step doubles.
    target.reserve(target.capacity() < LINK_TARGET_LIMIT ? LINK_TARGET_LIMIT : target.capacity() * 2);
  }
}

}  // namespace zund
