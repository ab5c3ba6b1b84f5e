#include "launcher/own_executable.hpp"

#include <cerrno>

#include "platform/system.hpp"

namespace zund {

std::expected<PathBuffer, Error> locate_own_executable() {
  auto target = read_link_target(OWN_EXECUTABLE_LINK);
  // Without /proc the link itself is missing; say that instead of a bare
  // "No such file or directory", which would seem to be about zund.
  if (!target && target.error() == Error::os(ENOENT)) return std::unexpected(PROC_MISSING_ERROR);
  return target;
}

std::expected<PathBuffer, Error> read_link_target(const char* link_name) {
  PathBuffer target;
  for (std::size_t capacity = LINK_BUFFER_INITIAL_CAPACITY;; capacity *= 2) {
    platform::SystemResult length = 0;
    target.resize_and_overwrite(capacity, [&](char* bytes, std::size_t size) {
      length = platform::read_link(link_name, bytes, size);
      return length < 0 ? std::size_t{0} : static_cast<std::size_t>(length);
    });
    if (length < 0) return std::unexpected(Error::os_from_result(length));
    // readlink cuts a long target off silently, so a full buffer may hold
    // only part of it: read the whole target again into a larger one.
    if (static_cast<std::size_t>(length) < capacity) break;
  }
  target.shrink_to_fit();
  return target;
}

}  // namespace zund
